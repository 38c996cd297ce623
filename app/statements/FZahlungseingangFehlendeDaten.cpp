// The statement's missing data. A generated external number follows the house bank's pattern in
// section "HausbankArchivNummer" of the program's ini ("YY" year, "NNNN" document number).

#include "app/statements/FZahlungseingangFehlendeDaten.h"

#include "app/statements/FZahlungseingangPreOpen.h"
#include "app/statements/ZahlungseingangRecMgr.h"

#include "app/services/DialogKnoepfe.h"

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/dialogs/ProgUtilsUI.h"
#include "base/dialogs/LookUpBrowser.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/IniFiles.h"
#include "base/values/Validators.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/actions/ActionMgr.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {


// The house bank's document type for statement payments, when it has one.
std::unique_ptr<TBaseBelegart> zeBelegart(const THausbank* hb)
{
    auto b = std::make_unique<TBaseBelegart>();
    if (!hb || hb->fZE_Belegart_ID == 0 || !OPLiesID(*b, hb->fZE_Belegart_ID))
        return nullptr;
    return b;
}

std::unique_ptr<THausbank> hausbankNachCode(const QString& text)
{
    bool ok = false;
    const int32_t code = text.trimmed().toInt(&ok);
    if (!ok)
        return nullptr;
    auto hb = std::make_unique<THausbank>();
    hb->GetPB()->SetStatusFilter({4, 9});
    for (hb->GetPB()->First(); hb->GetPB()->status() == 0; hb->GetPB()->Next())
        if (hb->fCode == code) {
            auto r = std::make_unique<THausbank>();
            if (OPLiesID(*r, hb->fID))
                return r;
        }
    return nullptr;
}

} // namespace

bool TfmZahlungseingangFehlendeDaten::ArchivVorhanden() { return glbBelegArchivAktiv || glbVOZeraMgr().Aktiv(); }

TfmZahlungseingangFehlendeDaten::TfmZahlungseingangFehlendeDaten(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZahlungseingangFehlendeDaten"));
    SetCaption(QStringLiteral("Automatische Bankbuchung - Daten ergänzen"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edHausbank = new TCustomSpeedEdit(this);
    edHausbank->setObjectName(QStringLiteral("edHausbank"));
    edHausbank->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edHausbank));
    edHausbankBez = new QLineEdit(this);
    edHausbankBez->setObjectName(QStringLiteral("edHausbankBez"));
    edHausbankBez->setReadOnly(true);
    edHausbankBez->setFocusPolicy(Qt::NoFocus);
    auto* hbZeile = new QHBoxLayout;
    hbZeile->addWidget(edHausbank);
    hbZeile->addWidget(edHausbankBez, 1);
    form->addRow(QStringLiteral("Hausbank:"), hbZeile);
    edBelegdatum = new TDateEdit(this);
    edBelegdatum->setObjectName(QStringLiteral("edBelegdatum"));
    edBelegdatum->SetEmptyDate(true);
    form->addRow(QStringLiteral("Belegdatum:"), edBelegdatum);
    edBelegnummer = new TCustomEditEx(this);
    edBelegnummer->setObjectName(QStringLiteral("edBelegnummer"));
    edBelegnummer->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(" *\\d{0,9}")), edBelegnummer));
    form->addRow(QStringLiteral("Belegnummer:"), edBelegnummer);
    edtExtBelegnummer = new TCustomSpeedEdit(this);
    edtExtBelegnummer->setObjectName(QStringLiteral("edtExtBelegnummer"));
    btnShowBeleg = new QToolButton(this);
    btnShowBeleg->setObjectName(QStringLiteral("btnShowBeleg"));
    btnShowBeleg->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    imgHINT = new QLabel(QStringLiteral("!"), this);
    imgHINT->setObjectName(QStringLiteral("imgHINT"));
    imgHINT->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    imgHINT->setVisible(false);
    auto* extZeile = new QHBoxLayout;
    extZeile->addWidget(edtExtBelegnummer, 1);
    extZeile->addWidget(btnShowBeleg);
    extZeile->addWidget(imgHINT);
    lbExtBelegnummer = new QLabel(QStringLiteral("Ext.Belegnr.:"), this);
    form->addRow(lbExtBelegnummer, extZeile);
    layout->addLayout(form);
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOK = knoepfe.nbOk;
    nbOK->setText(QStringLiteral("OK"));
    nbCancel = knoepfe.nbCancel;
    nbCancel->setText(QStringLiteral("&Abbrechen"));
    knoepfe.miOk->setText(QStringLiteral("&OK"));
    knoepfe.miCancel->setText(QStringLiteral("&Abbrechen"));
    ConnectGuarded(btnShowBeleg, &QToolButton::clicked, [this] { belegAnzeigen(); });
    ConnectGuarded(edtExtBelegnummer, &QLineEdit::textEdited, [this] {
        const QString t = edtExtBelegnummer->text();
        if (t != t.toUpper()) {
            const int pos = edtExtBelegnummer->cursorPosition();
            edtExtBelegnummer->setText(t.toUpper());
            edtExtBelegnummer->setCursorPosition(pos);
        }
    });
    ConnectGuarded(edtExtBelegnummer, &QLineEdit::textChanged, [this] { btnShowBeleg->setEnabled(edtExtBelegnummer->isEnabled()); });
    edHausbank->onSelect = TNotifyEvent(edHausbank, edHausbank, [this](QObject*) {
        TTable* t = THausbank::StaticClass()->GetTable();
        if (RunLookUpSelection(edHausbank, t, nullptr, t->GetFieldByName(QStringLiteral("Code"))))
            hausbankAktualisieren();
    });
    edtExtBelegnummer->onSelect = TNotifyEvent(edtExtBelegnummer, edtExtBelegnummer, [this](QObject*) { extNummerWaehlen(); });
    for (QWidget* w : std::initializer_list<QWidget*> {edHausbank, edBelegdatum, edBelegnummer})
        w->installEventFilter(this);
    activeControls->activeAtChange = edHausbank;
    activeControls->activeAtNew = edHausbank;
}

TfmZahlungseingangFehlendeDaten::~TfmZahlungseingangFehlendeDaten() = default;

TVOZeraMgrFileHLP& TfmZahlungseingangFehlendeDaten::dateiArchiv()
{
    if (!fVOZeraMgrFileHLP)
        fVOZeraMgrFileHLP = std::make_unique<TVOZeraMgrFileHLP>(glbVOZeraMgr());
    return *fVOZeraMgrFileHLP;
}

int32_t TfmZahlungseingangFehlendeDaten::Belegnummer() const { return edBelegnummer->text().trimmed().toInt(); }

TDateTime TfmZahlungseingangFehlendeDaten::Belegdatum() const { return edBelegdatum->GetAsDateTime(); }

QString TfmZahlungseingangFehlendeDaten::ExtBelegnummer() const { return edtExtBelegnummer->text().trimmed(); }

void TfmZahlungseingangFehlendeDaten::FormShow()
{
    TFormBaseDetail::FormShow();
    fMode = dmChange;
    const bool archiv = ArchivVorhanden();
    for (QWidget* w : std::initializer_list<QWidget*> {btnShowBeleg, edtExtBelegnummer, lbExtBelegnummer})
        w->setVisible(archiv);
    btnShowBeleg->setEnabled(false);
    edtExtBelegnummer->setEnabled(false);
    // Files come in only while no archive server is attached.
    ZEAblageEinrichten(fDtHelper, this, [] { return !glbBelegArchivAktiv; },
                       [this](const QString& datei, const QByteArray& daten) { belegDateiUebernehmen(datei, daten); });
    felderFuellen();
    OrigCurrExtUIDNr = ExtBelegnummer();
    edHausbank->setFocus(Qt::OtherFocusReason);
}

void TfmZahlungseingangFehlendeDaten::felderFuellen()
{
    if (!Data)
        return;
    for (QWidget* w : std::initializer_list<QWidget*> {edHausbank, edBelegdatum, edBelegnummer})
        w->setEnabled(!Einzelmodus);
    const int32_t nr = Data->Belegnummern.value(0).trimmed().toInt();
    edBelegnummer->setText(nr != 0 ? QString::number(nr) : QString());
    QString ext;
    if (!Data->ExtUIDNummern.isEmpty())
        ext = !ZEEinzelbelege() ? Data->ExtUIDNummern.front() : Data->ExtUIDNummern.size() == 1 ? Data->ExtUIDNummern.front() : QString();
    edtExtBelegnummer->setText(ext);
    edBelegdatum->SetAsDateTime(Data->Belegdatum);
    THausbank hb;
    edHausbank->setText(Data->Hausbank_ID != 0 && OPLiesID(hb, Data->Hausbank_ID) ? QString::number(hb.fCode) : QString());
    hausbankAktualisieren();
}

void TfmZahlungseingangFehlendeDaten::hausbankAktualisieren()
{
    fHausbank = hausbankNachCode(edHausbank->text());
    if (fHausbank) {
        edHausbank->setText(QString::number(fHausbank->fCode));
        TBank bank;
        edHausbankBez->setText(fHausbank->fBank_ID != 0 && OPLiesID(bank, fHausbank->fBank_ID) ? bank.GetBezeichnung().trimmed() : QString());
        const auto art = zeBelegart(fHausbank.get());
        imgHINT->setVisible(art && art->LBelegarchivModus_Nr() == bamMit);
    } else {
        edHausbank->clear();
        edHausbankBez->clear();
        imgHINT->setVisible(false);
    }
    edtExtBelegnummer->setEnabled(fHausbank && fHausbank->fMitBelegarchiv);
    btnShowBeleg->setEnabled(edtExtBelegnummer->isEnabled());
    extNummerErzeugen();
}

void TfmZahlungseingangFehlendeDaten::extNummerErzeugen()
{
    if (edHausbank->text().trimmed().isEmpty() || !ExtBelegnummer().isEmpty() || !glbBelegArchivAktiv)
        return;
    const auto art = zeBelegart(fHausbank.get());
    const TDateTime datum = Belegdatum();
    if (datum.DatePart() == 0 || !fHausbank || !fHausbank->fMitBelegarchiv || Belegnummer() == 0 || !art)
        return;
    const QString jahr = datum.ToDate().toString(QStringLiteral("yy"));
    const QString nummer = QStringLiteral("%1").arg(Belegnummer(), 4, 10, QChar(u'0'));
    QString ext = QString::fromLatin1(art->fBelegarchBelegarten).trimmed().left(2) + jahr + u'9' + nummer;
    const TIniFile ini(GetProgIniName(QString()));
    const QString muster = ini.ReadString(QStringLiteral("HausbankArchivNummer"), QString::number(fHausbank->fCode), QString()).trimmed();
    if (!muster.isEmpty() && muster != QStringLiteral("NA"))
        ext = QString(muster).replace(QStringLiteral("YY"), jahr).replace(QStringLiteral("NNNN"), nummer);
    edtExtBelegnummer->setText(ext);
    if (ext.isEmpty())
        return;
    if (!glbActionMgr() || !glbActionMgr()->FindActionByName(QStringLiteral("PPBelegByExterneUID"))) {
        UiServices().MessageDlg(QStringLiteral("Die Prüfung der Belegnummer im Belegarchiv ist in dieser Version noch nicht verfügbar."),
                                mtInformation, mbOKOnly, 0);
        return;
    }
    if (glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegByExterneUID"), {ext}).toULongLong() == 0)
        throw Exception(QStringLiteral("Beleg ") + ext + QStringLiteral(" nicht gefunden!"));
}

void TfmZahlungseingangFehlendeDaten::extNummerWaehlen()
{
    if (fAntiRekursExtBelegnummer)
        return;
    fAntiRekursExtBelegnummer = true;
    struct Ende {
        TfmZahlungseingangFehlendeDaten* f;
        ~Ende()
        {
            f->fAntiRekursExtBelegnummer = false;
            f->edtExtBelegnummer->selectAll();
        }
    } ende {this};
    const auto art = zeBelegart(fHausbank.get());
    const QString filter = art ? QString::fromLatin1(art->fBelegarchBelegarten).trimmed() : QString();
    if (glbVOZeraMgr().Aktiv()) {
        if (!dateiArchiv().AddFileTOTMPWithDialog())
            return;
        edtExtBelegnummer->setText(dateiArchiv().CurrExtUIDNr);
        dateiArchiv().ShowBeleg(ExtBelegnummer(), false);
        return;
    }
    if (!glbActionMgr() || !glbActionMgr()->FindActionByName(QStringLiteral("PPShowBelegeAuswahl"))) {
        UiServices().MessageDlg(QStringLiteral("Die Belegauswahl ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    glbActionMgr()->CallPublicFunction(QStringLiteral("PPShowBelegeAuswahl"),
                                       {QVariant::fromValue<QObject*>(edtExtBelegnummer), filter});
}

void TfmZahlungseingangFehlendeDaten::belegAnzeigen()
{
    ZEBelegAnzeigen(ExtBelegnummer(), [this]() -> TVOZeraMgrFileHLP& { return dateiArchiv(); });
}

void ZEBelegAnzeigen(const QString& id, const std::function<TVOZeraMgrFileHLP&()>& dateiArchiv)
{
    if (id.isEmpty())
        throw EValidationViolation(QStringLiteral("Es wurde kein Beleg ausgewählt."));
    if (glbVOZeraMgr().Aktiv()) {
        dateiArchiv().ShowBeleg(id, true);
        return;
    }
    if (!glbActionMgr() || !glbActionMgr()->FindActionByName(QStringLiteral("PPDokumentAnzeigen"))) {
        UiServices().MessageDlg(QStringLiteral("Die Belegansicht ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
        return;
    }
    TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    const bool eingeschraenkt = !(benutzer && bool(benutzer->fBelegarchiv));
    try {
        if (!glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {id, eingeschraenkt}).toBool())
            throw EValidationViolation(QStringLiteral("Sie sind nicht berechtigt verbuchte Belege anzusehen."));
    } catch (...) {
        // The archive's viewer is not left on a document it could not show.
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigen"), {QStringLiteral("-")});
        throw;
    }
}

bool TfmZahlungseingangFehlendeDaten::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && isVisible()) {
        if (watched == edHausbank)
            TApplication::Instance().Guard(this, [this] { hausbankAktualisieren(); });
        else if (watched == edBelegdatum || watched == edBelegnummer)
            TApplication::Instance().Guard(this, [this] { extNummerErzeugen(); });
    }
    return TFormBaseDetail::eventFilter(watched, event);
}

void TfmZahlungseingangFehlendeDaten::belegDateiUebernehmen(const QString& datei, const QByteArray& daten)
{
    // Switched on just now, the archive's fields appear; an archive on already takes the file.
    if (glbVOZeraMgr().FrageAktivieren()) {
        edtExtBelegnummer->setEnabled(fHausbank && fHausbank->fMitBelegarchiv);
        const bool archiv = ArchivVorhanden();
        edtExtBelegnummer->setVisible(archiv);
        lbExtBelegnummer->setVisible(archiv);
        btnShowBeleg->setVisible(archiv);
        btnShowBeleg->setEnabled(archiv);
    }
    if (!glbVOZeraMgr().Aktiv())
        return;
    edtExtBelegnummer->setText(ZEBelegDateiAblegen(dateiArchiv(), datei, daten));
    dateiArchiv().ShowBeleg(ExtBelegnummer(), false);
}

void TfmZahlungseingangFehlendeDaten::DoOk()
{
    if (nbOK->isEnabled() && nbOK->isVisible())
        nbOK->setFocus(Qt::OtherFocusReason);
    TFormBaseDetail::DoOk();
}

void TfmZahlungseingangFehlendeDaten::Validate()
{
    // The edits' own checks when they lose the focus have run; the house bank follows its text.
    if (!fHausbank || QString::number(fHausbank->fCode) != edHausbank->text().trimmed())
        hausbankAktualisieren();
    if (edHausbank->text().trimmed().isEmpty())
        throw EValidationViolation(QStringLiteral("Hausbank darf nicht leer sein!"));
    if (Belegnummer() == 0)
        throw EValidationViolation(QStringLiteral("Belegnummer darf nicht leer sein!"));
    if (Belegdatum().DatePart() == 0)
        throw EValidationViolation(QStringLiteral("Belegdatum darf nicht leer sein!"));
    const auto art = zeBelegart(fHausbank.get());
    if (fHausbank && ExtBelegnummer().isEmpty() && fHausbank->fMitBelegarchiv && art) {
        const QString text = QStringLiteral("Sie haben die Belegarchivierung für die Bankautomatik aktiviert,\r\naber keinen Beleg zugeordnet");
        if (art->LBelegarchivModus_Nr() == bamMit)
            throw EValidationViolation(text + u'!');
        if (UiServices().MessageDlg(text + QStringLiteral(".\r\n\r\nWollen Sie ohne Beleg fortfahren?"), mtConfirmation, mbYesNo, 0)
            != mrYes)
            throw EAbort(QStringLiteral("Abbruch durch enduser"));
    }
    if (!glbVOZeraMgr().Aktiv() && fHausbank && !ExtBelegnummer().isEmpty() && art && !art->fBelegarchBelMultiUse)
        throw EValidationViolation(QStringLiteral("Die Funktion \"Mehrfachbuchungen\" in der Belegart der Hausbank muß gesetzt sein!"));
}

void TfmZahlungseingangFehlendeDaten::Save()
{
    if (ZEEinzelbelege() && !ExtBelegnummer().isEmpty() && Data && Data->Anzahl > 1 && Data->ExtUIDNummern.size() > 1
        && UiServices().MessageDlg(QStringLiteral("Achtung, der selbe Beleg wird bei allen Zeilen eingetragen!\r\nEs sind unterschiedliche "
                                                  "Belege zugeordnet.\r\nSollen diese ersetzt werden?"),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes)
        throw EAbort(QStringLiteral("Abbruch durch Enduser"));
    if (glbVOZeraMgr().Aktiv() && !ExtBelegnummer().isEmpty()) {
        const auto art = zeBelegart(fHausbank.get());
        dateiArchiv().CurrExtUIDNr = ExtBelegnummer();
        dateiArchiv().AddTmpToVOZera(art ? art->LBezeichnung().trimmed() : QString(), Belegdatum());
        OrigCurrExtUIDNr = dateiArchiv().CurrExtUIDNr;
        edtExtBelegnummer->setText(OrigCurrExtUIDNr);
    }
}

QString ZEBelegDateiAblegen(TVOZeraMgrFileHLP& dateiArchiv, const QString& datei, const QByteArray& daten)
{
    std::unique_ptr<QTemporaryDir> ordner;
    dateiArchiv.AddFileTOTMP(VOZeraAbgelegteDatei(datei, daten, ordner));
    return dateiArchiv.CurrExtUIDNr;
}

void ZEAblageEinrichten(std::unique_ptr<TOLEDropTargetHelper>& helfer, TFormBase* form, std::function<bool()> annehmen,
                        std::function<void(const QString& datei, const QByteArray& daten)> ablegen)
{
    if (helfer)
        return;
    helfer = std::make_unique<TOLEDropTargetHelper>();
    helfer->OnAcceptDrop = [annehmen = std::move(annehmen)](const QMimeData*) { return annehmen(); };
    helfer->RegisterDropTarget(form, [form, ablegen = std::move(ablegen)](const QString& datei, const char* inhalt, qint64 groesse) {
        const QByteArray daten = inhalt ? QByteArray(inhalt, groesse) : QByteArray();
        TApplication::Instance().Guard(form, [&] { ablegen(datei, daten); });
    });
}

bool ZEEinzelbelege() { return MandantDivEinstellung2 && MandantDivEinstellung2->LBelegarchivLiteBankEinzelbelege(); }
