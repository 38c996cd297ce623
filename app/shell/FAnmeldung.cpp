/*
 * Logs a user in to a client: the dialog turns the typed name and client number into stored
 * records, checks the password and hands both to the session in FibuInfo. Fields are evaluated
 * when they are left and once more in DoOk, which validates, saves a newly chosen password, sets
 * the client, logs the user in and then looks after the client's folder. The records in fBenutzer
 * and fMandant are given up before a backup or restore and looked up again from the field texts
 * afterwards. MandantAnmelden drives the same dialog, shown or not, and puts the earlier session
 * back unless the log-in succeeds.
 */
#include "app/shell/FAnmeldung.h"
#include "app/shell/FMainShared.h"
#include "app/services/DBSichern.h"
#include "app/services/FDBRuecksichernD.h"
#include "app/services/FDBSichernD.h"
#include "app/services/FSystemInfoD.h"

#include "base/controls/CCtrlsStyle.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"
#include "datamodel/core/DBSecurityFilter.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/Anmeldeversuche.h"
#include "datamodel/forms/VeltaraServicesIntf.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/env/PluginEnv.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>


namespace {

// Set at the end of Create. The QPointer turns null by itself when the dialog is destroyed, so
// nothing has to clear it.
QPointer<TfmAnmeldung> g_fAnmeldungOffen;
// The process-wide flag that a log-in dialog exists (the forced-exit timer reads it).
int g_fAnmeldungAnzahl = 0;

const QString kFAnmeldungNichtVerfuegbar = QStringLiteral("Diese Funktion ist noch nicht verfügbar.");
// Validate raises this for a user who has no password and is no administrator, and so cannot
// choose one here.
const QString kFAnmeldungOhnePasswort =
    QStringLiteral("Für diesen Benutzer ist kein Passwort festgelegt. Das Passwort vergibt ein Administrator.");

// Upper-cases as the user types, as the stored log-in names are: letter by letter, so that "ß"
// stays one letter as the name field holds it.
void FAnmeldungGross(QLineEdit* ed)
{
    // textEdited comes from the user's typing, not from setText, so the handler does not call
    // itself. setText moves the cursor to the end, hence the way back: "b" typed into "AC" after
    // the A gives "AbC" with the cursor at 2, and after the change to "ABC" it stands at 2 again,
    // not at 3.
    QObject::connect(ed, &QLineEdit::textEdited, ed, [ed](const QString& t) {
        const QString up = AnsiUpperCase(t);
        if (up != t) {
            const int pos = ed->cursorPosition();
            ed->setText(up);
            ed->setCursorPosition(pos);
        }
    });
}

// A never-set password field reads back as zero characters.
bool FAnmeldungLeer(const QString& stored)
{
    // Works on a copy. Zero characters are removed first because trimmed() does not count them as
    // blanks; a field of blanks alone is empty too.
    QString t = stored;
    t.remove(QChar(0));
    return t.trimmed().isEmpty();
}

} // namespace

namespace FAnmeldung {

// These three pass straight on to Anmeldeversuche, so the dialog keeps no count of wrong tries of
// its own.
int Wartezeit(int fehlversuche) { return Anmeldeversuche::Wartezeit(fehlversuche); }

// Handed on as a reference: a function assigned to the result replaces the one Anmeldeversuche
// holds.
std::function<void(int)>& Warten() { return Anmeldeversuche::Warten(); }

int Fehlversuche(const QString& anmeldename) { return Anmeldeversuche::Fehlversuche(anmeldename); }

} // namespace FAnmeldung

// Passwords chosen in the upper-case fields of earlier versions pass in any case; those chosen
// since keep their case.
bool TfmAnmeldung::PasswortGeprueft(const QString& eingabe) const
{
    // Reads the kept answer and starts no try, so it may be asked at each keystroke. The answer
    // holds while the user's id, the stored password and the entry are the same as at the try; a
    // wrong entry was kept as an empty result and gives false as well.
    return fBenutzer && fGeprueft && fGeprueftErgebnis
        && fGeprueftFuer == QString::number(fBenutzer->fID) + u'\n' + fBenutzer->LPasswort() + u'\n' + eingabe;
}

// Every entry checked is one try of the log-in name: it waits its turn, and a wrong one counts;
// the answer for the same user and entry is kept, so the dialog's several looks cost one try.
std::optional<QString> TfmAnmeldung::PasswortPasst(const QString& eingabe)
{
    // Without a user there is no name to count a try for.
    if (!fBenutzer)
        return std::nullopt;
    // The line breaks keep the three parts apart: id 1 with "23" must not give the same key as id
    // 12 with "3".
    const QString schluessel = QString::number(fBenutzer->fID) + u'\n' + fBenutzer->LPasswort() + u'\n' + eingabe;
    // A refusal is kept like a success. That is why Validate and the later look in DoOk cost one
    // try together, not two.
    if (fGeprueft && fGeprueftFuer == schluessel)
        return fGeprueftErgebnis;
    // While a try waits its turn the dialog keeps painting; what it hears meanwhile starts no
    // second try.
    if (fImVersuch)
        return std::nullopt;
    std::optional<QString> ergebnis;
    // Set before the wait begins and taken back by the guard even when the try throws; left set,
    // it would refuse each new entry of this dialog.
    fImVersuch = true;
    const auto wieder = qScopeGuard([this] { fImVersuch = false; });
    // The wait and the count belong to the log-in name, and fArt goes along to tell a try in the
    // shown dialog from one without it. The lambda's answer decides whether the try counts as
    // wrong.
    Anmeldeversuche::Versuch(fBenutzer->TBaseSBenutzer::LAnmeldename(), fArt, [&] {
        // The entry is tested as typed, then in upper case if that differs: "geheim" is tested as
        // "geheim" and then as "GEHEIM". Both tests lie inside one try. The form that passed is
        // returned, since the log-in itself must be given that one.
        if (fBenutzer->PasswortPruefen(eingabe))
            ergebnis = eingabe;
        else if (const QString gross = AnsiUpperCase(eingabe); gross != eingabe && fBenutzer->PasswortPruefen(gross))
            ergebnis = gross;
        return ergebnis.has_value();
    });
    fGeprueft = true;
    // Built again from the record instead of taken from schluessel, so the kept answer fits the
    // stored password as it stands after the try.
    fGeprueftFuer = QString::number(fBenutzer->fID) + u'\n' + fBenutzer->LPasswort() + u'\n' + eingabe;
    fGeprueftErgebnis = ergebnis;
    return ergebnis;
}

namespace {

// The caller owns the record. A blank name or a failed look-up gives null; a user marked as
// deleted is still returned here and is sorted out by BenutzerAuswerten.
std::unique_ptr<TSBenutzer> FAnmeldungBenutzerSuchen(const QString& anmeldename)
{
    const QString name = anmeldename.trimmed();
    if (name.isEmpty())
        return nullptr;
    // The built-in user is created in memory without a look-up, in whatever case the name is
    // typed.
    if (name.compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0)
        return TSBenutzer::CreateSys();
    auto u = std::make_unique<TSBenutzer>();
    // The key is compared in upper case, so a name put into the field by code is found as well as
    // a typed one.
    u->SetKeyAnmeldename(AnsiUpperCase(name));
    u->GetPB()->SetStatusFilter({4});
    u->GetPB()->Get(5);
    if (u->GetPB()->status() != 0)
        return nullptr;
    return u;
}

// The caller owns the record. Text that is no whole number, an empty field included, gives null
// before any record is read.
std::unique_ptr<DFibuKl::TMandant> FAnmeldungMandantSuchen(const QString& text)
{
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (!ok)
        return nullptr;
    auto m = std::make_unique<DFibuKl::TMandant>();
    m->SetKeyCode(code);
    m->GetPB()->SetStatusFilter({4});
    m->GetPB()->Get(5);
    if (m->GetPB()->status() != 0)
        return nullptr;
    return m;
}

// Gives the absolute folder with forward slashes and one slash at the end. With the base folder
// "C:/Daten", ".\FBDaten\999EA\" becomes "C:/Daten/FBDaten/999EA/": cleanPath drops the "./" and
// the last slash, which is then added back. A path that is absolute already keeps its place, as
// absoluteFilePath leaves it alone.
QString FAnmeldungMandantOrdner(const DFibuKl::TMandant& m)
{
    // Stored folders are written with backslashes, relative to the client base folder or absolute.
    QString ordner = m.LOrdner().trimmed();
    ordner.replace(u'\\', u'/');
    const QString basis = systemInfo ? systemInfo->MandantBasisOrdner() : QString();
    return QDir::cleanPath(QDir(basis).absoluteFilePath(ordner)) + u'/';
}

} // namespace

// Shared by all log-in dialogs: while true, MandantAnmelden starts the shown dialog in the client
// field.
bool TfmAnmeldung::MandantFokus = false;

// Only counts the dialog and names it; the fields come into being in Create, so nothing may touch
// them before that.
TfmAnmeldung::TfmAnmeldung(QWidget* owner)
    : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmAnmeldung"));
    ++g_fAnmeldungAnzahl;
}

TfmAnmeldung::~TfmAnmeldung()
{
    --g_fAnmeldungAnzahl;
}

// Null while no dialog has finished its Create or after the last one registered is gone.
TfmAnmeldung* TfmAnmeldung::Offen()
{
    return g_fAnmeldungOffen.data();
}

// Builds the fields, buttons and menu first and connects them afterwards, so no handler can meet a
// field that does not exist yet. The child widgets belong to the dialog and are deleted with it.
void TfmAnmeldung::Create()
{
    TFormBaseDetail::Create();
    setWindowTitle(QStringLiteral("Anmeldung"));
    SetMode(dmChange);
    auto* grid = new QGridLayout;
    auto edit = [this](const char* name, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        if (readOnly)
            e->setFocusPolicy(Qt::NoFocus);
        // The grid would squeeze the fields to a few pixels when the sample client's choice widens
        // their column; they keep an edit's usual width and the dialog grows instead.
        e->setMinimumWidth(e->sizeHint().width());
        return e;
    };
    edAnmeldename = edit("edAnmeldename", false);
    edAnmeldename->setMaxLength(15);
    FAnmeldungGross(edAnmeldename);
    edName = edit("edName", true);
    edPasswort = edit("edPasswort", false);
    edPasswort->setMaxLength(15);
    edPasswort->setEchoMode(QLineEdit::Password);
    lbPasswortWdh = new QLabel(QStringLiteral("Passwort wiederholen:"), this);
    edPasswortWdh = edit("edPasswortWdh", false);
    // The same limit as the first password field; with a shorter one a long password could never
    // be repeated correctly.
    edPasswortWdh->setMaxLength(15);
    edPasswortWdh->setEchoMode(QLineEdit::Password);
    lbPasswortWdh->setVisible(false);
    edPasswortWdh->setVisible(false);
    edMandant = edit("edMandant", false);
    edMandant->setMaxLength(5);
    // Leading blanks, digits and the empty text are accepted. Accepting the empty text matters:
    // QLineEdit sends editingFinished only for acceptable input, and a cleared field must clear
    // the client shown beside it.
    edMandant->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(" *[0-9]*")), edMandant));
    edMandantMatch = edit("edMandantMatch", true);
    edMandantBez = edit("edMandantBez", true);
    rbDemoFIBU = new QRadioButton(QStringLiteral("für doppelte Buchhaltung"), this);
    rbDemoFIBU->setObjectName(QStringLiteral("rbDemoFIBU"));
    rbDemoFIBU->setChecked(true);
    rbDemoEINAUS = new QRadioButton(QStringLiteral("für Einnahmen-/Ausgabenrechnung"), this);
    rbDemoEINAUS->setObjectName(QStringLiteral("rbDemoEINAUS"));
    // Both choices stay hidden until MandantAuswerten sees the sample client 999.
    rbDemoFIBU->setVisible(false);
    rbDemoEINAUS->setVisible(false);

    // The row number goes up with the last widget of each row. Hidden widgets take no room, so the
    // repeat field and the sample client's choice leave no gap.
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Benutzer:"), this), row, 0);
    grid->addWidget(edAnmeldename, row, 1);
    grid->addWidget(edName, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Passwort:"), this), row, 0);
    grid->addWidget(edPasswort, row++, 1);
    grid->addWidget(lbPasswortWdh, row, 0);
    grid->addWidget(edPasswortWdh, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mandant:"), this), row, 0);
    grid->addWidget(edMandant, row, 1);
    grid->addWidget(edMandantMatch, row++, 2);
    grid->addWidget(edMandantBez, row++, 2);
    grid->addWidget(rbDemoFIBU, row++, 2);
    grid->addWidget(rbDemoEINAUS, row++, 2);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // With auto default on, a button that gets the focus would take the Enter key away from
        // nbOk.
        b->setAutoDefault(false);
        return b;
    };
    nbOk = button("nbOk", QStringLiteral("&OK"));
    nbOk->setDefault(true);
    nbCancel = button("nbCancel", QStringLiteral("Abbrechen"));
    nbInfo = button("nbInfo", QStringLiteral("&Info..."));
    nbDBRuecksichern = button("nbDBRuecksichern", QStringLiteral("DB rücksichern..."));
    // Hidden and disabled until RuecksichernAktualisieren finds an administrator whose password
    // has passed.
    nbDBRuecksichern->setVisible(false);
    nbDBRuecksichern->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nbDBRuecksichern);
    buttons->addStretch();
    buttons->addWidget(nbInfo);
    buttons->addWidget(nbOk);
    buttons->addWidget(nbCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(buttons);

    auto* pmDetail = new QMenu(this);
    pmDetail->setObjectName(QStringLiteral("pmDetail"));
    auto action = [this, pmDetail](const char* name, const QString& caption, const QKeySequence& key) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // The action must belong to the dialog as well as to the menu, otherwise F12 and Escape
        // would not work while the menu is closed.
        addAction(a);
        pmDetail->addAction(a);
        return a;
    };
    miOK = action("miOK", QStringLiteral("OK"), QKeySequence(Qt::Key_F12));
    miAbbrechen = action("miAbbrechen", QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape));
    miClose = action("miClose", QStringLiteral("Schließen"), QKeySequence(Qt::ALT | Qt::Key_F4));
    pmDetail->addSeparator()->setObjectName(QStringLiteral("miTrenner"));
    miImport = action("miImport", QStringLiteral("Pravo-&Import"), QKeySequence());
    miImport->setVisible(false);
    miImport->setEnabled(false);
    miDBSichern = action("miDBSichern", QStringLiteral("DB Sichern..."), QKeySequence());
    miDBSichern->setEnabled(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, pmDetail](const QPoint& p) { pmDetail->popup(mapToGlobal(p)); });

    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(miOK, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { DoCancel(); });
    ConnectGuarded(miClose, &QAction::triggered, [this] { DoCancel(); });
    // The import of the earlier product comes later.
    ConnectGuarded(nbInfo, &QPushButton::clicked, [this] { InfoAnzeigen(); });
    ConnectGuarded(nbDBRuecksichern, &QPushButton::clicked, [this] { DBRuecksichern(); });
    ConnectGuarded(miDBSichern, &QAction::triggered, [this] { DBSichern(); });
    // The takeover of the older DOS program's clients, which the program installs.
    ConnectGuarded(miImport, &QAction::triggered, [this] {
        if (FAnmeldung::DosImport())
            FAnmeldung::DosImport()(*this);
        else
            NochNichtVerfuegbar();
    });
    // Leaving the name field may move the focus on to the password; the other callers pass false
    // and leave the focus where it is.
    ConnectGuarded(edAnmeldename, &QLineEdit::editingFinished, [this] { BenutzerAuswerten(true); });
    ConnectGuarded(edMandant, &QLineEdit::editingFinished, [this] { MandantAuswerten(); });
    // The client browse (F4 or the field's button), where an administrator also adds clients.
    acMandantWaehlen = edMandant->addAction(QIcon(CCtrlsResourceBitmap(bmTSpeedEdit1ID)), QLineEdit::TrailingPosition);
    acMandantWaehlen->setObjectName(QStringLiteral("acMandantWaehlen"));
    acMandantWaehlen->setText(QStringLiteral("Mandanten..."));
    acMandantWaehlen->setShortcut(Qt::Key_F4);
    // F4 acts only while the client field has the focus.
    acMandantWaehlen->setShortcutContext(Qt::WidgetShortcut);
    ConnectGuarded(acMandantWaehlen, &QAction::triggered, [this] { MandantWaehlen(); });
    // The button widens the field's usual width: keep all of it, as the other fields do.
    edMandant->setMinimumWidth(edMandant->sizeHint().width());
    // Typing is no try of the password: the restore button shows what the last try said, and
    // leaving the field with a new entry tries it.
    ConnectGuarded(edPasswort, &QLineEdit::textChanged, [this] { RuecksichernAktualisieren(); });
    // Tries the entry only where a password is stored. One that is just being chosen has nothing
    // to be compared with and must not count as a wrong try.
    ConnectGuarded(edPasswort, &QLineEdit::editingFinished, [this] {
        if (fBenutzer && fBenutzerHatPasswort && !edPasswort->text().isEmpty())
            PasswortPasst(edPasswort->text());
        RuecksichernAktualisieren();
    });
    // Last step of Create, so that Offen() hands out a dialog that is completely built.
    g_fAnmeldungOffen = this;
}

void TfmAnmeldung::NochNichtVerfuegbar()
{
    VtlMessageDlg(kFAnmeldungNichtVerfuegbar, mtInformation, mbOKOnly, 0);
}

void TfmAnmeldung::InfoAnzeigen()
{
    BenutzerAuswerten(false);
    // While the default user is locked, the information window needs a password that passes, and
    // asking for it here is a try like any other unless the answer is already kept.
    if (DBSecurityFilter::GetDefaultBenutzerGesperrt()
        && !(fBenutzer && fBenutzerHatPasswort && !edPasswort->text().isEmpty() && PasswortPasst(edPasswort->text()))) {
        SetActiveControl(edAnmeldename);
        VtlMessageDlg(QStringLiteral("Bitte zuerst mit Benutzername und Passwort anmelden!"), mtInformation, mbOKOnly, 0);
        return;
    }
    const std::unique_ptr<TfmSystemInfoD> info(TFormBase::CreateForm<TfmSystemInfoD>());
    info->ShowModal();
    RuecksichernAktualisieren();
}

// Follows a backup or a restore. The field texts are still there, so both look-ups can be repeated
// from them, and the password's kept answer holds on if the stored user has not changed.
void TfmAnmeldung::FelderNeuAuswerten()
{
    // The databases closed and opened again meanwhile: user and client as they are stored now.
    BenutzerAuswerten(false);
    MandantAuswerten();
    raise();
    activateWindow();
}

void TfmAnmeldung::DBSichern()
{
    // Only where the restore could run too: an administrator's password typed, no client open.
    RuecksichernAktualisieren();
    // The state is worked out again just before, because the action may have been enabled for an
    // entry that has changed since. The backup needs a client as well.
    if (!miDBSichern->isEnabled() || !fMandant)
        return;
    DFibuKl::TMandant mandant;
    // Copied before fMandant is given up below; the number, short name and folder are still needed
    // to fill the backup dialog.
    mandant.Assign(fMandant.get());
    // The backup may close the system databases: nothing here may still hold their records.
    fBenutzer.reset();
    fMandant.reset();
    // Declared before the backup dialog and therefore run after that dialog is destroyed, on each
    // way out. The call goes through Guard because an exception leaving a scope guard would end
    // the program.
    const auto danach = qScopeGuard([this] { TApplication::Instance().Guard(this, [this] { FelderNeuAuswerten(); }); });
    std::unique_ptr<TfmDBSichernD> fm(TFormBase::CreateForm<TfmDBSichernD>());
    fm->SetMandant(mandant.fCode, mandant.LMatchcode());
    fm->GetMgr().MandantOrdner = FAnmeldungMandantOrdner(mandant);
    fm->GetMgr().SicherungsArt = dbsaNotfall;
    fm->meKommentar->setPlainText(QStringLiteral("Notfallsicherung des Mandant %1 %2").arg(mandant.fCode).arg(mandant.LMatchcode())
                                  + QStringLiteral("\r\n") + DBSichernDatumZeile(UiServices().Now()) + QStringLiteral("\r\n")
                                  + QString(40, u'_') + QStringLiteral("\r\n"));
    fm->fDefaultPath = DBSichernBasisordner();
    fm->cbDBPruefen->setChecked(false);
    fm->cbDBPruefen->setEnabled(false);
    fm->SetTopLeftCenteredToMainForm();
    fm->ShowModal();
}

void TfmAnmeldung::DBRuecksichern()
{
    RuecksichernAktualisieren();
    // As for the backup: password passed, administrator, no client open in the session, and a
    // client found for the number typed.
    if (!nbDBRuecksichern->isEnabled() || !fMandant)
        return;
    // A plug-in's database in the client's folder is restored with the client once the plug-in
    // is loaded for it, after the log-in.
    if (IPluginEnvironment* env = GetPluginEnvironment(); env && env->GetModuleByService(IID_IPerMandantDBFiles)) {
        VtlMessageDlg(QStringLiteral("Eine Rücksicherung ist erst nach der Anmeldung möglich, da eine Plugin-Datenbank exisitiert."),
                      mtInformation, mbOKOnly, 0);
        return;
    }
    std::unique_ptr<TfmDBRuecksichernD> fm(TFormBase::CreateForm<TfmDBRuecksichernD>());
    // The restore shows its own wait windows; the log-in's lock comes back afterwards.
    const bool gesperrt = GetWaitLocked();
    if (gesperrt)
        WaitUnlock();
    // Runs on each way out, also when the restore throws. The wait lock is taken back before the
    // fields are evaluated, so the log-in continues under the state it had before.
    const auto danach = qScopeGuard([this, gesperrt] {
        if (gesperrt)
            WaitLock();
        TApplication::Instance().Guard(this, [this] {
            WaitStart();
            const auto ende = qScopeGuard([] { WaitStop(); });
            FelderNeuAuswerten();
        });
    });
    // Everything the restore needs from fMandant, here and for the folder below, must be read
    // before the record is given up.
    fm->SetMandant(fMandant->fCode, fMandant->LMatchcode());
    // If the system's dictionary is not open, fSysPath keeps the value it had; the same goes for
    // fProgPath.
    if (TDictionary* s = *DSystem::Unit().global)
        fSysPath = DBSichernOrdner(s->fLocation);
    if (TDictionary* f = *DFibu::Unit().global)
        fProgPath = DBSichernOrdner(f->fLocation);
    fm->fSystemOrdner = fSysPath;
    fm->fProgOrdner = fProgPath;
    // Where the log-in opens the client afterwards.
    fm->fMandantOrdner = FAnmeldungMandantOrdner(*fMandant);
    {
        WaitStart();
        const auto ende = qScopeGuard([] { WaitStop(); });
        // A restore with the system databases replaces the records these point into.
        fBenutzer.reset();
        fMandant.reset();
    }
    fm->SetTopLeftCenteredToMainForm();
    fm->ShowModal();
}

// Looks the user up and derives from him whether the password field is open, whether a password is
// to be chosen and whether the import is offered. It writes the stored spelling of the name back
// into the field. Without a user the password is cleared, so it cannot be carried over to the next
// name.
void TfmAnmeldung::BenutzerAuswerten(bool focusMayMove)
{
    fBenutzer = FAnmeldungBenutzerSuchen(edAnmeldename->text());
    miImport->setVisible(true);
    // A user marked as deleted is treated like an unknown name.
    if (fBenutzer && fBenutzer->fGeloescht)
        fBenutzer.reset();
    // Both are reset first: for an unknown user they have to stay false, as Validate and the
    // restore button rely on them.
    fNeuesPasswort = false;
    fBenutzerHatPasswort = false;
    if (!fBenutzer) {
        edName->clear();
        edPasswort->setEnabled(false);
        edPasswort->clear();
        miImport->setEnabled(false);
    } else {
        edAnmeldename->setText(fBenutzer->LAnmeldename());
        edName->setText(fBenutzer->LName());
        // The import is for an administrator, and not while a client is open in the session.
        miImport->setEnabled(fBenutzer->fAdministrator && !(FibuInfo && FibuInfo->Mandant()));
        // The built-in user's password comes from the settings; a stored one that an empty entry
        // passes is no password.
        fBenutzerHatPasswort = fBenutzer->fID <= 0
            || (!FAnmeldungLeer(fBenutzer->LPasswort()) && !fBenutzer->PasswortPruefen(QString()));
        // A user without password would leave the books open to anyone: only an administrator
        // (the first one of a new installation) chooses his own now; any other user gets his
        // password from an administrator.
        fNeuesPasswort = !fBenutzerHatPasswort && fBenutzer->fAdministrator;
        // Three cases: a stored password is asked for, an administrator without one chooses it,
        // and for any other user the field stays locked and is emptied.
        const bool enabled = fBenutzerHatPasswort || fNeuesPasswort;
        edPasswort->setEnabled(enabled);
        if (!enabled)
            edPasswort->clear();
        // While no user was known the password field was disabled, so Tab went from the name
        // straight to the client. Now that the field is open, the focus is brought back to it.
        if (enabled && focusMayMove && !FdoNotChangeFocus && edMandant->hasFocus())
            edPasswort->setFocus();
        else if (!enabled && !focusWidget())
            edMandant->setFocus();
    }
    lbPasswortWdh->setVisible(fNeuesPasswort);
    edPasswortWdh->setVisible(fNeuesPasswort);
    RuecksichernAktualisieren();
}

// The sample client 999 shows the choice between its two kinds of bookkeeping in place of the
// client's description. An unknown number leaves fMandant null, which Validate refuses later.
void TfmAnmeldung::MandantAuswerten()
{
    fMandant = FAnmeldungMandantSuchen(edMandant->text());
    const bool demo = edMandant->text().trimmed() == QLatin1String("999");
    rbDemoFIBU->setVisible(demo);
    rbDemoEINAUS->setVisible(demo);
    edMandantBez->setVisible(!demo);
    if (!fMandant) {
        edMandantMatch->clear();
        edMandantBez->clear();
    } else {
        edMandantMatch->setText(demo ? QStringLiteral("DEMODATEN") : fMandant->LMatchcode());
        edMandantBez->setText(fMandant->LBezeichnung());
    }
    RuecksichernAktualisieren();
}

// Called at each change of the password text, so it asks PasswortGeprueft and not PasswortPasst:
// an entry that has not been tried yet simply hides the button.
void TfmAnmeldung::RuecksichernAktualisieren()
{
    const bool offen = FibuInfo && FibuInfo->Mandant();
    const bool sichtbar = fBenutzer && fBenutzer->fAdministrator && fBenutzerHatPasswort && !offen
        && !edPasswort->text().isEmpty() && PasswortGeprueft(edPasswort->text());
    nbDBRuecksichern->setVisible(sichtbar);
    // The button can be seen before a client is typed, but works only with one.
    nbDBRuecksichern->setEnabled(sichtbar && fMandant);
    miDBSichern->setEnabled(sichtbar && fMandant);
}

// Checks in a fixed order: user, password, right to log in interactively, client. The first
// failure moves the focus to the field concerned and throws; nothing is stored here, so the user
// can correct the entry and try again.
void TfmAnmeldung::Validate()
{
    if (!fBenutzer) {
        SetActiveControl(edAnmeldename);
        throw EValidationViolation(QStringLiteral("Benutzer ungültig."));
    }
    if (!fBenutzerHatPasswort && !fNeuesPasswort) {
        SetActiveControl(edAnmeldename);
        throw EValidationViolation(kFAnmeldungOhnePasswort);
    }
    // Nothing is stored yet to compare with, so the two entries are compared with each other and
    // no try is counted.
    if (fNeuesPasswort) {
        if (edPasswort->text().isEmpty() || edPasswort->text() != edPasswortWdh->text()) {
            SetActiveControl(edPasswort);
            throw EValidationViolation(QStringLiteral("Bitte ein Passwort festlegen und wiederholen."));
        }
    } else if (!PasswortPasst(edPasswort->text())) {
        FalschesPasswort();
    }
    // Comes after the password, so the missing right is reported only to someone whose password
    // has passed or is being chosen.
    if (FInteraktiv && !fBenutzer->fInteraktiv_Anmelden) {
        SetActiveControl(edAnmeldename);
        throw EValidationViolation(QStringLiteral("Benutzer darf sich nicht Interaktiv Anmelden!"));
    }
    if (!fMandant) {
        SetActiveControl(edMandant);
        throw EValidationViolation(QStringLiteral("Mandant ungültig."));
    }
}

void TfmAnmeldung::DoOk()
{
    if (!FibuInfo)
        throw Exception(QStringLiteral("Die Benutzerverwaltung ist nicht geöffnet."));
    // The fields may have been filled by code, which sends no editingFinished, as
    // HandOverBestaetigen does. Looking both up again makes the records fit the texts.
    BenutzerAuswerten(false);
    MandantAuswerten();
    try {
        Validate();
    } catch (...) {
        // Keeps the dialog open after a failure; the error itself goes on to the caller. The later
        // steps do the same.
        SetModalResult(mrNone);
        throw;
    }
    // Must come before the log-in, which checks against the stored password.
    if (fNeuesPasswort) {
        try {
            NeuesPasswortSpeichern();
        } catch (...) {
            SetModalResult(mrNone);
            throw;
        }
    }
    // The cash-basis copy of client 999 is chosen by its folder, and only if that folder exists;
    // otherwise the client's own folder stays. No update follows, so the stored client keeps its
    // folder. TDBStateMgr later recognises the copy by "999EA" and remembers it as -999.
    if (fMandant->fCode == 999 && rbDemoEINAUS->isChecked()) {
        const QString ea = QStringLiteral("FBDaten/999EA/");
        const QString basis = systemInfo ? systemInfo->MandantBasisOrdner() : QString();
        if (QFileInfo(QDir(basis).absoluteFilePath(ea)).isDir())
            fMandant->SOrdner(QStringLiteral(".\\FBDaten\\999EA\\"));
    }
    try {
        // Set before the log-in and after the folder change above, so the session gets the client
        // with the folder that was chosen.
        FibuInfo->SMandant(fMandant.get());
        // Normally the kept answer of Validate. After a new password was saved the key has
        // changed, and this is its first try. The log-in gets the form that passed, which may be
        // the upper-case one.
        const std::optional<QString> passt = PasswortPasst(edPasswort->text());
        if (!passt || !FibuInfo->Anmelden(edAnmeldename->text(), *passt))
            FalschesPasswort();
    } catch (...) {
        SetModalResult(mrNone);
        throw;
    }
    // Taken from fMandant after the change above, so for the cash-basis copy it is the 999EA
    // folder that is checked.
    const QString ordner = FAnmeldungMandantOrdner(*fMandant);
    try {
        // A restore a crash interrupted may have set the folder aside: finished or undone first.
        DBRuecksichernNachholen(ordner);
    } catch (...) {
        SetModalResult(mrNone);
        throw;
    }
    // Must follow the step above: a folder that an interrupted restore had set aside would look
    // missing here, and the user would be asked to create a client that exists.
    if (!QFileInfo(ordner).isDir()) {
        const QString frage = QStringLiteral("Der Ordner '%1' für Mandant '%2 %3' existiert nicht.\r\nSoll dieser Mandant neu angelegt werden?")
                                  .arg(ordner).arg(fMandant->fCode).arg(fMandant->LMatchcode());
        if (VtlMessageDlg(frage, mtConfirmation, mbYesNo, 0) != mrYes) {
            SetModalResult(mrNone);
            // EAbort ends the log-in without an error of its own; the question was the message.
            // MandantAnmelden catches it like a refused entry.
            throw EAbort(QStringLiteral("TfmAnmeldung.DoOk"));
        }
    }
    TFormBaseDetail::DoOk();
}

// Does not return. Validate and DoOk count on the exception to stop them. The name gets the focus
// when the password field is disabled, as a disabled field cannot take it.
void TfmAnmeldung::FalschesPasswort()
{
    SetActiveControl(edPasswort->isEnabled() ? edPasswort : edAnmeldename);
    throw EValidationViolation(QStringLiteral("Passwort ungültig."));
}

void TfmAnmeldung::NeuesPasswortSpeichern()
{
    BeginTransaction();
    try {
        // A fresh record is read inside the transaction and only its password is changed, so
        // nothing from the dialog's older copy is written back.
        TSBenutzer u;
        u.SetKeyID(fBenutzer->fID);
        u.GetPB()->Get(5);
        u.SetzePasswort(edPasswort->text());
        u.GetPB()->Update();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    // The user as stored now, with the chosen password.
    BenutzerAuswerten(false);
}

// The shell supplies the browse through a hook; without the hook or without a session the user is
// told that the function is not available.
void TfmAnmeldung::MandantWaehlen()
{
    const auto& waehlen = ShellHooks().MandantWaehlen;
    if (!waehlen || !FibuInfo) {
        NochNichtVerfuegbar();
        return;
    }
    // The browse offers what the user may do.
    VorlaeufigAngemeldet([&] {
        int code = edMandant->text().trimmed().toInt();
        // The hook receives the number typed, or 0 for an empty field, and changes it when it
        // returns true. setText sends no editingFinished, so the client has to be evaluated by the
        // call that follows.
        if (waehlen(edMandant, code))
            edMandant->setText(QString::number(code));
        MandantAuswerten();
        edMandant->setFocus();
    });
}

// Runs a step with the typed user logged in for its duration and then restores the session. The
// step runs even if no password was typed or it does not pass; the session is then left as it is.
void TfmAnmeldung::VorlaeufigAngemeldet(const std::function<void()>& schritt)
{
    // He is the current user meanwhile, without client, once his password passes (a first
    // administrator chooses his password here).
    BenutzerAuswerten(false);
    if (fBenutzer && fNeuesPasswort) {
        if (edPasswort->text().isEmpty() || edPasswort->text() != edPasswortWdh->text()) {
            SetActiveControl(edPasswort);
            throw EValidationViolation(QStringLiteral("Bitte ein Passwort festlegen und wiederholen."));
        }
        NeuesPasswortSpeichern();
    }
    // Copies, not pointers: the session's own client and user are replaced below, and the earlier
    // ones are needed to restore them.
    std::unique_ptr<DFibuKl::TMandant> vorherMandant;
    if (FibuInfo->Mandant()) {
        vorherMandant = std::make_unique<DFibuKl::TMandant>();
        vorherMandant->Assign(FibuInfo->Mandant());
    }
    std::unique_ptr<TSBenutzer> vorherBenutzer;
    if (FibuInfo->Angemeldet() && FibuInfo->SBenutzer()) {
        vorherBenutzer = std::make_unique<TSBenutzer>();
        vorherBenutzer->Assign(FibuInfo->SBenutzer());
    }
    // An empty entry is not tried, so opening the browse without a password does not count as a
    // wrong one.
    const std::optional<QString> passt = edPasswort->text().isEmpty() ? std::nullopt : PasswortPasst(edPasswort->text());
    // If the same user is logged in already, there is nothing to change and nothing to restore.
    const bool schonAngemeldet = vorherBenutzer && fBenutzer && vorherBenutzer->fID == fBenutzer->fID;
    const bool vorlaeufig = passt && !schonAngemeldet;
    if (vorlaeufig) {
        FibuInfo->SMandant(nullptr);
        FibuInfo->Anmelden(edAnmeldename->text(), *passt);
    }
    // Restores in its destructor, so also when the step throws. It borrows the copies made above,
    // which are declared earlier and therefore outlive it.
    struct Zurueck {
        bool aktiv;
        DFibuKl::TMandant* mandant;
        TSBenutzer* benutzer;
        ~Zurueck()
        {
            if (!aktiv || !FibuInfo)
                return;
            TApplication::Instance().Guard(nullptr, [this] {
                // The user is put back first, or logged off if nobody was logged in before; then
                // the client, which is null if none was open.
                if (benutzer)
                    FibuInfo->SSBenutzer(benutzer);
                else if (FibuInfo->Angemeldet())
                    FibuInfo->Abmelden();
                FibuInfo->SMandant(mandant);
            });
        }
    } zurueck {vorlaeufig, vorherMandant.get(), vorherBenutzer.get()};
    schritt();
}

void TfmAnmeldung::DoCancel()
{
    // Only where MandantAnmelden noted the texts before showing the dialog. The records are looked
    // up again so that they fit the restored texts.
    if (fOrigGemerkt) {
        edAnmeldename->setText(OrigAnmeldename);
        edPasswort->setText(OrigPasswort);
        edMandant->setText(OrigMandant);
        BenutzerAuswerten(false);
        MandantAuswerten();
    }
    TFormBaseDetail::DoCancel();
}

// Fills the fields and confirms as if the user had pressed OK. True needs both: DoOk ran without
// an error and the dialog closed with OK.
bool TfmAnmeldung::HandOverBestaetigen(const QString& anmeldename, const QString& passwort, int mandant)
{
    edAnmeldename->setText(AnsiUpperCase(anmeldename));
    edPasswort->setText(passwort);
    edMandant->setText(QString::number(mandant));
    return TApplication::Instance().Guard(this, [this] { DoOk(); }) && ModalResult() == mrOk;
}

void TfmAnmeldung::HandOverAbbrechen()
{
    // Through the button, so that it takes the same way as a user's click.
    nbCancel->click();
}

namespace FAnmeldung {

std::function<void(TfmAnmeldung&)>& DosImport()
{
    // Created at the first call and empty until the program assigns an import; the dialog tests
    // for that before calling it.
    static std::function<void(TfmAnmeldung&)> import;
    return import;
}

// Returns true only when it has added the user. He gets no password here: as an administrator
// without one he is asked to choose it in the dialog.
bool ErstenBenutzerAnlegen()
{
    TSBenutzer probe;
    probe.GetPB()->SetStatusFilter({9});
    probe.GetPB()->First();
    // Status 0 means that a first user was found, and nothing is added.
    if (probe.GetPB()->status() == 0)
        return false;
    BeginTransaction();
    try {
        TSBenutzer admin;
        admin.Init();
        admin.SAnmeldename(QStringLiteral("ADMIN"));
        admin.SName(QStringLiteral("Administrator"));
        admin.fVozi = admin.fFibu = admin.fLohn = admin.fAfa = admin.fKore = admin.fPers = true;
        admin.fSystem = admin.fAdministrator = admin.fInteraktiv_Anmelden = true;
        admin.GetPB()->Insert();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    return true;
}

// Returns 1 for a log-in and 2 otherwise; name, password and client are written back only with 1.
// Mode 1 shows the dialog at once, mode 2 first tries the values handed over and shows it if they
// do not suffice, mode 3 tries them and does not show it.
int MandantAnmelden(QString& anmeldename, QString& passwort, int& mandant, bool autoOrdnerAnlegen,
                    bool interaktiv, int modus)
{
    // An unknown mode is refused before the session or the user table is touched.
    if (modus < 1 || modus > 3)
        return 2;
    int result = 2;
    std::unique_ptr<DFibuKl::TMandant> vorher;
    if (FibuInfo && FibuInfo->Mandant()) {
        // A copy, since DoOk may replace the session's client before the log-in fails.
        vorher = std::make_unique<DFibuKl::TMandant>();
        vorher->Assign(FibuInfo->Mandant());
    }
    std::unique_ptr<TSBenutzer> vorherBenutzer;
    if (FibuInfo && FibuInfo->Angemeldet() && FibuInfo->SBenutzer()) {
        vorherBenutzer = std::make_unique<TSBenutzer>();
        vorherBenutzer->Assign(FibuInfo->SBenutzer());
    }
    // A failed or cancelled log-in leaves the session as it was.
    auto wiederherstellen = [&] {
        if (!FibuInfo)
            return;
        FibuInfo->SMandant(vorher.get());
        // If the earlier user is still the one logged in, putting the client back was enough.
        const bool gleich = vorherBenutzer && FibuInfo->Angemeldet() && FibuInfo->SBenutzer()
            && FibuInfo->SBenutzer()->fID == vorherBenutzer->fID;
        if (gleich)
            return;
        TApplication::Instance().Guard(nullptr, [&] {
            if (vorherBenutzer)
                FibuInfo->SSBenutzer(vorherBenutzer.get());
            else if (FibuInfo->Angemeldet())
                FibuInfo->Abmelden();
        });
    };
    std::unique_ptr<TfmAnmeldung> dlg(TFormBase::CreateForm<TfmAnmeldung>());
    try {
        dlg->FAutoOrdnerAnlegen = autoOrdnerAnlegen;
        dlg->FInteraktiv = interaktiv;
        dlg->fArt = QStringLiteral("Anmeldung ohne Dialog");
        QString name = anmeldename;
        // When the first user has just been created, the name handed over cannot exist, so ADMIN
        // is offered in its place.
        if (ErstenBenutzerAnlegen())
            name = QStringLiteral("ADMIN");
        dlg->edAnmeldename->setText(AnsiUpperCase(name));
        dlg->edPasswort->setText(passwort);
        // -999 stands for the cash-basis copy: the field shows 999 and the radio button below
        // carries the difference. Any other number that is not positive leaves the field empty,
        // and the client is then asked for.
        if (mandant > 0 || mandant == -999)
            dlg->edMandant->setText(QString::number(std::abs(mandant)));
        if (dlg->edMandant->text() == QLatin1String("999") && mandant == -999)
            dlg->rbDemoEINAUS->setChecked(true);
        // Filling the fields by code sends no editingFinished, so both are evaluated here before
        // the records are looked at.
        dlg->BenutzerAuswerten(false);
        dlg->MandantAuswerten();

        bool interaktion = false;
        // Finds the first thing missing and puts the focus there. A password that passes is tried
        // here; DoOk then finds the kept answer, so the log-in costs one try.
        if (!dlg->Benutzer()) {
            dlg->SetActiveControl(dlg->edAnmeldename);
            interaktion = true;
        } else if (dlg->NeuesPasswortNoetig() || passwort.isEmpty() || !dlg->PasswortPasst(dlg->edPasswort->text())) {
            // A password handed over that does not pass is a wrong try like one typed.
            dlg->SetActiveControl(dlg->edPasswort->isEnabled() ? dlg->edPasswort : dlg->edAnmeldename);
            interaktion = true;
        } else if (!dlg->MandantRec()) {
            dlg->SetActiveControl(dlg->edMandant);
            interaktion = true;
        }
        // With complete values the dialog is confirmed without being shown.
        if (!interaktion && (modus == 2 || modus == 3)) {
            try {
                dlg->DoOk();
                result = 1;
            } catch (const EValidationViolation&) {
                // A refused entry is no failure of the call: mode 2 goes on to the dialog, mode 3
                // ends with 2.
                interaktion = true;
            } catch (const ERightViolation&) {
                interaktion = true;
            } catch (const EAbort&) {
                interaktion = true;
            } catch (const EAbortWithTransaction&) {
                // This exception leaves a transaction open, which has to end before the dialog
                // works on the databases.
                AbortAnyTransaction();
                interaktion = true;
            } catch (std::exception& e) {
                // Any other error is reported at once, because it goes no further than this point;
                // the dialog then follows in mode 2.
                TApplication::Instance().HandleException(dlg.get(), e);
                interaktion = true;
            }
        }
        if ((interaktion && modus == 2) || modus == 1) {
            if (modus == 1) {
                // DoCancel puts these texts back, so a cancelled dialog holds what was handed over
                // and not what was typed.
                dlg->OrigAnmeldename = dlg->edAnmeldename->text();
                dlg->OrigPasswort = dlg->edPasswort->text();
                dlg->OrigMandant = dlg->edMandant->text();
                dlg->fOrigGemerkt = true;
            }
            if (TfmAnmeldung::MandantFokus)
                dlg->SetActiveControl(dlg->edMandant);
            // From here on tries are made by the user in the dialog and are named so.
            dlg->fArt = QStringLiteral("Anmeldedialog");
            result = dlg->ShowModal() == mrOk ? 1 : 2;
        }
        if (result == 1) {
            anmeldename = dlg->edAnmeldename->text();
            passwort = dlg->edPasswort->text();
            // The plain code is returned, so a log-in asked for with -999 comes back as 999; the
            // session's client folder still tells the copy apart.
            mandant = dlg->MandantRec() ? dlg->MandantRec()->fCode : 0;
        }
    } catch (...) {
        // DoOk may have set the new client already, so the session is put back before the error
        // goes on.
        wiederherstellen();
        throw;
    }
    if (result != 1)
        wiederherstellen();
    return result;
}

} // namespace FAnmeldung
