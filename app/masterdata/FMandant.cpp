/*
 * Maintains the client list: detail forms edit one client, browse forms list and select clients,
 * and free functions work out folders and search keys. The base detail builds the default folder
 * through the virtual BasisOrdner and CalcPath, which the derived detail overrides to use the
 * configured folder and the stored relative form. Saving a code that already exists runs through
 * Save and DoSave together, which can turn the attempt into the reactivation of an inactive
 * client. Administrator rights are asked again at each step, and the browse, its filter and the
 * key lookup keep inactive clients from other users.
 */
#include "app/masterdata/FMandant.h"
#include "app/masterdata/FBaseStamm.h"

#include "app/shell/FMainShared.h"

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrlsStyle.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/SelectDirectory.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/IniFiles.h"
#include "base/values/Validators.h"

#include <QtCore/QDir>
#include <QtGui/QActionGroup>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <memory>

namespace {

// The cast is unchecked; it holds because both forms set TMandant as the record class of their
// data source.
DFibuKl::TMandant* mandantRec(TMkDataSource* ds) { return static_cast<DFibuKl::TMandant*>(ds->GetDataRec()); }

// False as long as there is no FibuInfo or no system user, so missing login data means no rights.
bool mandantSystemAdmin() { return FibuInfo && FibuInfo->SBenutzer() && FibuInfo->SBenutzer()->fAdministrator; }

// An empty folder stays empty; a separator added to it would turn "no folder" into the root.
// "D:/Daten" becomes "D:/Daten/", while a path already ending in a slash or a backslash is left
// alone.
QString mandantMitTrenner(QString ordner)
{
    if (!ordner.isEmpty() && !ordner.endsWith(u'/') && !ordner.endsWith(u'\\'))
        ordner += u'/';
    return ordner;
}

} // namespace

// mandantSystemAdmin() has to come first: it also proves that FibuInfo is set before PBenutzer()
// is read from it.
bool MandantAdministrator() { return mandantSystemAdmin() && FibuInfo->PBenutzer() && FibuInfo->PBenutzer()->LAktiv(); }

// ---------------------------------------------------------------- detail base

TfmBaseMandantD::TfmBaseMandantD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmBaseMandantD"));
    setWindowTitle(QStringLiteral("Mandant"));
    dsDataSource->SetDictionary(*DFibu::Unit().global);
    dsDataSource->SetRecClass(DFibuKl::TMandant::StaticClass());
    auto* form = new QFormLayout(pnClient);
    edCode = StammFeld<TMkNumericEdit>(this, form, "Code", "edCode", QStringLiteral("&Code:"));
    edCode->SetDecimalLen(0);
    edCode->setMaxLength(5);
    edCode->setMaximumWidth(80);
    edMatchcode = StammFeld<TMkEdit>(this, form, "Matchcode", "edMatchcode", QStringLiteral("&Matchcode:"));
    edMatchcode->setMaxLength(20);
    StammGross(edMatchcode);
    edBezeichnung = StammFeld<TMkEdit>(this, form, "Bezeichnung", "edBezeichnung", QStringLiteral("&Bezeichnung:"));
    edBezeichnung->setMaxLength(50);
    edOrdner = StammFeld<TMkEdit>(this, form, "Ordner", "edOrdner", QStringLiteral("&Ordner:"));
    edOrdner->setMaxLength(254);
    acOrdnerWaehlen = edOrdner->addAction(QIcon(CCtrlsResourceBitmap(bmTSpeedEdit2ID)), QLineEdit::TrailingPosition);
    acOrdnerWaehlen->setObjectName(QStringLiteral("acOrdnerWaehlen"));
    acOrdnerWaehlen->setText(QStringLiteral("..."));
    acOrdnerWaehlen->setShortcut(Qt::Key_F4);
    // With the widget context F4 opens the folder selection only while the folder edit has the
    // focus.
    acOrdnerWaehlen->setShortcutContext(Qt::WidgetShortcut);
    connect(acOrdnerWaehlen, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { edOrdnerSelect(); }); });
    connect(edCode, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { edCodeExit(); }); });
    // Hooks in the step that fills an empty folder and puts it into the record.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmBaseMandantD::dsDataSourceBeforeRestore);
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edMatchcode;
    resize(520, 220);
}

void TfmBaseMandantD::Init()
{
    // Rights first: the base initialisation records what stays enabled.
    const bool admin = MandantAdministrator();
    SecuritysafeSetEnabled(nbDelete, admin);
    // Non-administrators are locked out only when changing an existing client. Adding one is
    // withheld earlier, by the buttons that FormAdjustButtons disables in the browse.
    const bool aendern = admin || fMode != dmChange;
    SecuritysafeSetEnabled(nbOk, aendern);
    for (QWidget* w : std::initializer_list<QWidget*> {edCode, edMatchcode, edBezeichnung, edOrdner})
        SecuritysafeSetEnabled(w, aendern);
    // The action is no widget and so not part of the loop above; left enabled, it would still
    // offer the selection beside a locked edit.
    acOrdnerWaehlen->setEnabled(aendern);
    TFormCustomDetail::Init();
    // Placeholder until FormShow takes over the code that was loaded.
    fCodeBeimEintritt = -1;
}

void TfmBaseMandantD::FormShow()
{
    TFormCustomDetail::FormShow();
    edCode->setMaxLength(5);
    // Wide enough for six digits plus 16 pixels, but at least 60: digits 7 pixels wide give 42 +
    // 16 = 58, so 60 is used.
    edCode->setMaximumWidth(std::max(60, edCode->fontMetrics().horizontalAdvance(QStringLiteral("999999")) + 16));
    // The loaded code is the reference for edCodeExit: leaving the edit without a change must not
    // replace the stored folder.
    fCodeBeimEintritt = int32_t(edCode->GetAsLongint());
}

QString TfmBaseMandantD::BasisOrdner() { return FibuInfo ? FibuInfo->Basisordner() : QString(); }

// Calls the virtual BasisOrdner, so a derived form changes the base folder without repeating the
// composition. Base "D:/Daten" and code 12 give "D:/Daten/12/".
QString TfmBaseMandantD::CalcPath(int32_t code) { return mandantMitTrenner(BasisOrdner()) + QString::number(code) + u'/'; }

void TfmBaseMandantD::edCodeExit()
{
    const int32_t code = int32_t(edCode->GetAsLongint());
    // editingFinished also arrives when nothing was changed. Without this comparison, merely
    // tabbing through the code would overwrite a folder chosen by hand.
    if (code == fCodeBeimEintritt || !edCode->isEnabled())
        return;
    // The new code becomes the reference, so a folder edited afterwards survives until the code
    // changes again.
    fCodeBeimEintritt = code;
    edOrdner->setText(CalcPath(code));
    SetDirtyData(true);
}

void TfmBaseMandantD::edOrdnerSelect()
{
    QString ordner = edOrdner->text().trimmed();
    ordner.replace(u'\\', u'/');
    const QString basis = systemInfo ? systemInfo->MandantBasisOrdner() : QString();
    // A relative folder is resolved so that the selection starts where the client really lies:
    // "./12/" with the base "D:/Mandanten" opens at "D:/Mandanten/12".
    if (!ordner.isEmpty() && QDir::isRelativePath(ordner) && !basis.isEmpty())
        ordner = QDir::cleanPath(QDir(basis).absoluteFilePath(ordner));
    // Cancelling leaves both the edit and the dirty state untouched.
    if (!SelectDirectoryEx(QStringLiteral("Ordner für Mandanten auswählen"), QString(), ordner, true, this))
        return;
    edOrdner->setText(mandantMitTrenner(ordner));
    SetDirtyData(true);
}

void TfmBaseMandantD::dsDataSourceBeforeRestore(QObject*)
{
    auto* m = mandantRec(dsDataSource);
    // Read after the controls were written back, so the typed code decides the default folder.
    QString ordner = edOrdner->text().trimmed();
    // CalcPath is virtual, so an emptied folder gets the same default as a changed code does.
    if (ordner.isEmpty())
        ordner = CalcPath(int32_t(edCode->GetAsLongint()));
    ordner = mandantMitTrenner(ordner);
    // Edit and record are both set: the controls have already been written back, so a change to
    // the edit alone would not reach the record.
    edOrdner->setText(ordner);
    m->SOrdner(ordner);
}

// ---------------------------------------------------------------- detail

TfmMandantD::TfmMandantD(QWidget* owner) : TfmBaseMandantD(owner)
{
    setObjectName(QStringLiteral("fmMandantD"));
    cbAktiv = new TMkCheckBox(QStringLiteral("Aktiv"), pnClient);
    cbAktiv->setObjectName(QStringLiteral("cbAktiv"));
    cbAktiv->Data()->SetDataSource(dsDataSource);
    cbAktiv->Data()->SetFieldName(QStringLiteral("Aktiv"));
    if (auto* form = qobject_cast<QFormLayout*>(pnClient->layout()))
        form->addRow(QString(), cbAktiv);
    // clicked is not emitted by setChecked, so ticking the box from code, as DoSave does, does not
    // mark the data as changed.
    connect(cbAktiv, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
    // Its own handling of a duplicate code offers the reactivation of an inactive client.
    SetHandleDuplicateKey(false);
}

void TfmMandantD::Init()
{
    TfmBaseMandantD::Init();
    // Depends on the system user alone, whereas the other fields follow MandantAdministrator,
    // which also asks for an active program user.
    SecuritysafeSetEnabled(cbAktiv, mandantSystemAdmin());
}

namespace {

// A relative setting is resolved against ProgBasisOrdnerINST. The fallback is returned as it is,
// possibly without a trailing separator, so callers add one themselves.
QString mandantBasisOrdnerVorschlag()
{
    std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    QString ordner = ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("Mandant"), QString()).trimmed();
    if (ordner.isEmpty())
        return FibuInfo ? FibuInfo->Basisordner() : QString();
    ordner.replace(u'\\', u'/');
    if (QDir::isRelativePath(ordner))
        ordner = QDir::cleanPath(QDir(ProgBasisOrdnerINST).absoluteFilePath(ordner));
    return mandantMitTrenner(ordner);
}

// A folder below the client base folder is stored relative to it.
QString mandantOrdnerGespeichert(const QString& pfad)
{
    // The separator at the end of the base keeps neighbours apart: with "D:/Mandanten/" the path
    // "D:/Mandanten/12/" becomes "./12/", but "D:/Mandanten2/12/" stays absolute. Upper and lower
    // case are not distinguished. Without a base the path is returned unchanged.
    const QString basis = mandantMitTrenner(systemInfo ? QDir::cleanPath(systemInfo->MandantBasisOrdner()) : QString());
    if (!basis.isEmpty() && pfad.toUpper().startsWith(basis.toUpper()))
        return QStringLiteral("./") + pfad.mid(basis.size());
    return pfad;
}

} // namespace

namespace FMandant {

QString OrdnerVorschlag(int32_t code) { return mandantOrdnerGespeichert(mandantMitTrenner(mandantBasisOrdnerVorschlag()) + QString::number(code) + u'/'); }

QString OrdnerAbsolut(const DFibuKl::TMandant& m)
{
    // Stored folders may be written with backslashes, relative to the client base folder or absolute.
    QString ordner = m.LOrdner().trimmed();
    ordner.replace(u'\\', u'/');
    const QString basis = systemInfo ? systemInfo->MandantBasisOrdner() : QString();
    // absoluteFilePath leaves an absolute folder as it is and puts the base before a relative one.
    // cleanPath removes the "./" and the trailing separator, which is therefore added again:
    // "./12/" becomes "D:/Mandanten/12/".
    return QDir::cleanPath(QDir(basis).absoluteFilePath(ordner)) + u'/';
}

} // namespace FMandant

QString TfmMandantD::BasisOrdner() { return mandantBasisOrdnerVorschlag(); }

// The inherited method calls back into BasisOrdner above; its result is then shortened to the
// stored form, matching FMandant::OrdnerVorschlag.
QString TfmMandantD::CalcPath(int32_t code) { return mandantOrdnerGespeichert(TfmBaseMandantD::CalcPath(code)); }

void TfmMandantD::Save()
{
    try {
        TfmBaseMandantD::Save();
    } catch (const EMkError& e) {
        // Only the duplicate code, status 5, is handled here; other errors go on to the caller.
        if (e.GetStatus() != 5)
            throw;
        auto* m = mandantRec(dsDataSource);
        DFibuKl::TMandant vorhanden;
        // Looks up the client that already holds the typed code, in a record of its own, so the
        // data being edited stays untouched.
        vorhanden.SetKeyCode(m->fCode);
        vorhanden.GetPB()->SetStatusFilter({4});
        vorhanden.GetPB()->Get(5);
        // Only an inactive client can be offered for reactivation. An active one, or one that
        // could not be read, ends in the message that the code exists.
        if (vorhanden.GetPB()->status() != 0 || vorhanden.fAktiv)
            throw EValidationViolation(QStringLiteral("%1 existiert bereits.").arg(vorhanden.IdText()));
        // Ends the transaction before the question, so that none stays open while the user thinks.
        AbortAnyTransaction();
        const QString frage = QStringLiteral("%1 ist bereits vorhanden, aber als Inaktiv gekennzeichnet.").arg(vorhanden.IdText())
                              + QStringLiteral("\r\nReaktivieren?");
        if (UiServices().MessageDlg(frage, mtConfirmation, mbYesNo, 0) != mrYes)
            AbortWithTransaction(QString());
        // Tells DoSave that the abort below means "reactivate"; after a "No" the flag is still
        // false and DoSave passes the abort on.
        fUncheckGeloescht = true;
        int8_t k = 0;
        // Points the form's key at the stored client, which DoSave then loads in place of the
        // typed data.
        DFibuKl::TMandant::MakeKeyCode(k, keyBuffer, vorhanden.fCode);
        keyNo = uint8_t(k);
        AbortWithTransaction(QString());
    }
}

void TfmMandantD::DoSave()
{
    // Cleared first, so that an earlier attempt cannot make an ordinary abort look like a
    // reactivation.
    fUncheckGeloescht = false;
    try {
        TfmBaseMandantD::DoSave();
    } catch (const EAbortWithTransaction&) {
        if (!fUncheckGeloescht)
            throw;
        // The stored client is shown with "Aktiv" ticked; the next OK saves the reactivation.
        AbortAnyTransaction();
        fUncheckGeloescht = false;
        fDirtyData = false;
        // Keeps the form open, because the user still has to confirm the reactivated client.
        SetModalResult(mrNone);
        LoadData(dmChange);
        cbAktiv->setChecked(true);
        // Set by hand, as setChecked does not emit clicked; the next OK then finds something to
        // save.
        fDirtyData = true;
        // Passed on even though the client is now shown, so that the caller does not take the
        // attempt for a completed save.
        throw;
    }
}

// ---------------------------------------------------------------- browse base

TfmBaseMandantB::TfmBaseMandantB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmBaseMandantB"));
    setWindowTitle(QStringLiteral("Mandanten"));
    dsDataSource->SetDictionary(*DFibu::Unit().global);
    dsDataSource->SetRecClass(DFibuKl::TMandant::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 60, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Matchcode"), 120, taLeftJustify, QStringLiteral("Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->ShowHint = true;
    // The folder appears as a hint on the code column only; rows without a record leave the text
    // unchanged.
    lvData->onGetHintText = [](QObject*, TRecord* rec, int col, QString& text) {
        if (col == 0 && rec)
            text = QStringLiteral("Ordner: %1").arg(static_cast<DFibuKl::TMandant*>(rec)->LOrdner().trimmed());
    };
    resize(620, 360);
}

TFormClass TfmBaseMandantB::GetDetailClass() { return TFormClass::Of<TfmMandantD>(); }

void TfmBaseMandantB::FormAdjustButtons(QObject* sender)
{
    // The inherited rules run first and this only takes buttons away, so it never enables one that
    // they disabled.
    TFormCustomBrowse::FormAdjustButtons(sender);
    if (!MandantAdministrator())
        for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
            SecuritysafeSetEnabled(b, false);
}

// ---------------------------------------------------------------- browse

TfmMandantB::TfmMandantB(QWidget* owner) : TfmBaseMandantB(owner)
{
    setObjectName(QStringLiteral("fmMandantB"));
    lvData->AddColumn(QStringLiteral("Verzeichnis"), 220, taLeftJustify, QStringLiteral("Ordner"), dsDataSource);
    lvData->Loaded();
    pmCommand->addSeparator();
    grAktive = new QActionGroup(this);
    grAktive->setExclusive(true);
    // Adds each action to the menu and to the form itself, so its shortcut works while the menu is
    // closed. The exclusive group keeps one display mode ticked.
    auto eintrag = [this](const char* name, const QString& caption, QKeySequence key, void (TfmMandantB::*handler)()) {
        QAction* a = pmCommand->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        grAktive->addAction(a);
        connect(a, &QAction::triggered, this, [this, handler] { TApplication::Instance().Guard(this, [this, handler] { (this->*handler)(); }); });
        return a;
    };
    miNichtAktiveAnzeigen = eintrag("miNichtAktiveAnzeigen", QStringLiteral("Inaktive anzeigen"), QKeySequence(Qt::CTRL | Qt::Key_I),
                                    &TfmMandantB::miNichtAktiveAnzeigenClick);
    miAlleAnzeigen = eintrag("miAlleAnzeigen", QStringLiteral("Alle anzeigen"), QKeySequence(Qt::CTRL | Qt::Key_J),
                             &TfmMandantB::miAlleAnzeigenClick);
    miAktiveAnzeigen = eintrag("miAktiveAnzeigen", QStringLiteral("Aktive anzeigen"), QKeySequence(Qt::CTRL | Qt::Key_K),
                               &TfmMandantB::miAktiveAnzeigenClick);
    miAktiveAnzeigen->setChecked(true);
    connect(pmCommand, &QMenu::aboutToShow, this, [this] { pmCommandPopup(); });
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
        auto* m = dynamic_cast<DFibuKl::TMandant*>(instance);
        // Anything that is not a client passes. Otherwise the flag must match the mode: with
        // aaInaktive the right side is false, so exactly the clients with fAktiv false are shown.
        displayIf = !m || FAktiveAnzeigen == aaAlle || bool(m->fAktiv) == (FAktiveAnzeigen == aaAktive);
    };
    // Applied once now, because the shortcuts could otherwise be used before the menu was first
    // opened.
    pmCommandPopup();
}

void TfmMandantB::pmCommandPopup()
{
    const bool admin = mandantSystemAdmin();
    for (QAction* a : {miNichtAktiveAnzeigen, miAlleAnzeigen, miAktiveAnzeigen}) {
        a->setVisible(admin);
        a->setEnabled(admin);
    }
}

void TfmMandantB::SetAktiveAnzeigen(TAktiveAnzeigen value)
{
    // Only an administrator may see inactive clients.
    if (!mandantSystemAdmin())
        value = aaAktive;
    // Set before the refresh, since the filter reads it. Ticking the action emits no triggered
    // signal, so the handler is not entered a second time.
    FAktiveAnzeigen = value;
    (value == aaAktive ? miAktiveAnzeigen : value == aaInaktive ? miNichtAktiveAnzeigen : miAlleAnzeigen)->setChecked(true);
    RefreshDataFirst();
}

void TfmMandantB::RefreshData()
{
    // A change may move the client out of the display mode: the list is read again from the
    // selected client on.
    TKeyBuffer key {};
    // The key is taken before the list is read again, while the selection still refers to the
    // changed client.
    if (TRecord* rec = lvData->GetSelectedRec())
        key = rec->ExtractToKeyBuffer(GetKeyNo());
    lvData->AlignList(GetKeyNo(), key);
    DoAdjustButtons();
}

void MandantSpeedSelectKey(const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer)
{
    bool zahl = false;
    int32_t code = text.trimmed().toInt(&zahl);
    if (!zahl)
        code = 0;
    // Administrators skip the lookup. For others an inactive client and an unknown number both end
    // as code 0, so the result does not tell them apart.
    if (code != 0 && !mandantSystemAdmin()) {
        DFibuKl::TMandant m;
        m.SetKeyCode(code);
        m.GetPB()->SetStatusFilter({4});
        m.GetPB()->Get(5);
        if (m.GetPB()->status() != 0 || !m.fAktiv)
            code = 0;
    }
    DFibuKl::TMandant::MakeKeyCode(keyNo, keyBuffer, code);
}

// On entry code is the client to start from; it is overwritten only after a successful choice and
// keeps its value on every return of false.
bool MandantWaehlen(QWidget* anchor, int& code)
{
    std::unique_ptr<TfmMandantB> b(TFormBaseBrowse::CreateAsSelect<TfmMandantB>(nullptr, bsSelect));
    int8_t k = 0;
    TKeyBuffer key {};
    MandantSpeedSelectKey(QString::number(code), k, key);
    b->SetKeyNo(k);
    b->SetKeyBuffer(key);
    // The browse gets the anchor's position in screen coordinates; without an anchor the rectangle
    // is empty.
    const QRect rect = anchor ? QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()) : QRect();
    if (b->ShowModalByKeySelect(rect) != mrOk)
        return false;
    // The record belongs to this function and is released on return, so only the code is taken
    // from it.
    std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    if (!rec)
        return false;
    code = static_cast<DFibuKl::TMandant*>(rec.get())->fCode;
    return true;
}
