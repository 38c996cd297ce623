/*
 * Maintains the member definitions of the open consolidation client, collects the options of a
 * run, carries the run out and registers the related main menu commands. The start button of the
 * list form only sets a flag and closes the form; Berechnen then reads the flag and the check
 * boxes and does the work itself. Three options are kept in a profile stream between sessions,
 * while the permission for rebookings is a field of the client's own settings record. A run needs
 * all other forms closed, and the client is opened again after it whether it succeeded or threw.
 */
#include "app/consolidation/FKonsolidierung.h"

#include "app/consolidation/FKonzernkontoUmsatz.h"
#include "app/consolidation/Konsolidierung.h"
#include "app/consolidation/TVBAutoRuecksicherung.h"
#include "app/consolidation/TVBKonsolidierung.h"
#include "app/consolidation/XMLKonsolidierung.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/FSTDWaitLog.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/SharedExcLogger.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <map>

namespace {

// Name and group together address the stored options, so profilLaden and profilSpeichern must use
// the same pair.
const QString kProfil = QStringLiteral("Konsolidierung");
constexpr int kProfilGruppe = 1;

// The client of the code from the program-global client list; none for an unknown code.
std::unique_ptr<DFibuKl::TMandant> mandantMitCode(int32_t code)
{
    // An empty or non-numeric field arrives here as 0 through toInt() and is answered without a
    // database access.
    if (code <= 0)
        return nullptr;
    auto m = std::make_unique<DFibuKl::TMandant>();
    m->GetPB()->SetStatusFilter({4});
    m->SetKeyCode(code);
    m->GetPB()->Curr();
    // The caller owns the record it gets. Any status other than 0 after Curr() counts as no match,
    // so callers test for nullptr instead of reading a status.
    return m->GetPB()->status() == 0 ? std::move(m) : nullptr;
}

} // namespace

// Builds the fields and frames each edit with two data source handlers: one adjusts the display
// after a record was loaded, the other checks the input and completes the record before it is
// stored.
TfmKonsolidierungD::TfmKonsolidierungD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmKonsolidierungD"));
    setWindowTitle(QStringLiteral("Konsolidierung"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TKonsolidierung::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edMandantCode = StammFeld<TMkNumericEdit>(this, f, "Mandant_Code", "edMandantCode", QStringLiteral("Mandantencode:"));
    edMandantCode->SetDecimalLen(0);
    // Nine digits are at most 999999999, which still fits the 32-bit code, so toInt() cannot
    // overflow on typed digits.
    edMandantCode->setMaxLength(9);
    lbMandantBez = new QLabel(pnClient);
    lbMandantBez->setObjectName(QStringLiteral("lbMandantBez"));
    lbMandantBez->setEnabled(false);
    f->addRow(QString(), lbMandantBez);
    connect(edMandantCode, &QLineEdit::editingFinished, this, [this] { MandantZeigen(); });
    edSachkontoPostfix = StammTextFeld<TMkEdit>(this, f, "SachkontoPostfix", "edSachkontoPostfix", "Sachkontonummer erweitern:", 10);
    cbSachkontoBezErweiten = StammHaken(this, f, "SachkontoBezErweiten", "cbSachkontoBezErweiten", "Sachkontobezeichnung auch erweitern");
    edKostenartPostfix = StammTextFeld<TMkEdit>(this, f, "KostenartPostfix", "edKostenartPostfix", "Kostenartcode erweitern:", 10);
    cbKostenartBezErweiten = StammHaken(this, f, "KostenartBezErweiten", "cbKostenartBezErweiten", "Kostenartenbezeichnung auch erweitern");
    // The handler calls the base class's refresh itself and does so first, because the lines after
    // it correct what the refresh has put into the fields.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        // A new definition shows no code.
        if (Definition() && Definition()->fMandant_Code == 0)
            edMandantCode->clear();
        // Filling or clearing the field by program does not emit editingFinished, so the name
        // beside it has to be refreshed here as well.
        MandantZeigen();
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        const QString code = edMandantCode->text().trimmed();
        // toInt() yields 0 for text it cannot read, so "12a" is refused just like "0", a negative
        // number or an empty field. The exception ends the handler before anything is written to
        // the record.
        if (code.isEmpty() || code.toInt() <= 0)
            EValidationViolation::CreateAndRaise(QStringLiteral("Mandantencode darf nicht leer sein!"), 0, edMandantCode);
        if (Definition())
            Definition()->fMandant_Code = code.toInt();
        // Leading blanks never reach a suffix.
        for (TMkEdit* e : {edSachkontoPostfix, edKostenartPostfix})
            e->setText(e->text().trimmed());
    });
    // A new definition starts at the code; an existing one starts at the first suffix.
    activeControls->activeAtNew = edMandantCode;
    activeControls->activeAtChange = edSachkontoPostfix;
    resize(440, 240);
}

// The cast is unchecked and relies on the record class set in the constructor. The result can be
// null, which is why both handlers test it before use.
TKonsolidierung* TfmKonsolidierungD::Definition() const { return static_cast<TKonsolidierung*>(dsDataSource->GetDataRec()); }

void TfmKonsolidierungD::MandantZeigen()
{
    const std::unique_ptr<DFibuKl::TMandant> m = mandantMitCode(edMandantCode->text().trimmed().toInt());
    // Without a match the label is emptied, so the name of a previously typed client does not stay
    // beside a new code.
    lbMandantBez->setText(m ? m->LBezeichnung().trimmed() : QString());
}

// Builds the list of definitions with the run's options below it. The check boxes get only their
// defaults here; the stored values follow in FormShow.
TfmKonsolidierungB::TfmKonsolidierungB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmKonsolidierungB"));
    setWindowTitle(QStringLiteral("Konsolidierung"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TKonsolidierung::StaticClass());
    lvData->AddColumn(QStringLiteral("Mandantencode"), 90, taRightJustify, QStringLiteral("Mandant_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Matchcode"), 120, taLeftJustify, QStringLiteral("Mandant.Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 200, taLeftJustify, QStringLiteral("Mandant.Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Sachkontoerw."), 90, taLeftJustify, QStringLiteral("SachkontoPostfix"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Kostenartenerw."), 100, taLeftJustify, QStringLiteral("KostenartPostfix"), dsDataSource);
    lvData->Loaded();
    // The options of the run below the list, two in a row.
    auto* optionen = new QWidget(pnData);
    auto* ol = new QGridLayout(optionen);
    ol->setContentsMargins(0, 4, 0, 0);
    int platz = 0;
    // Counts platz up by reference and derives the cell from it: places 0 and 1 give row 0,
    // columns 0 and 1, and places 2 and 3 give row 1. The object name is also the key under which
    // profilLaden and profilSpeichern keep the state.
    const auto box = [optionen, ol, &platz](const QString& text, const char* name) {
        auto* c = new QCheckBox(text, optionen);
        c->setObjectName(QString::fromLatin1(name));
        ol->addWidget(c, platz / 2, platz % 2);
        ++platz;
        return c;
    };
    cbMitKostenrechnung = box(QStringLiteral("mit Kostenrechnung"), "cbMitKostenrechnung");
    // This default holds until a profile with an entry for the box is loaded. The other boxes
    // start unchecked.
    cbMitKostenrechnung->setChecked(true);
    cbBuchenErlauben = box(QStringLiteral("Umbuchungen z.b. für HB2 zulassen"), "cbBuchenErlauben");
    cbSachkontoCleanup = box(QStringLiteral("Sachkonten \"aufräumen\""), "cbSachkontoCleanup");
    cbKonzernKtonr = box(QStringLiteral("Konzernkontonummern verwenden"), "cbKonzernKtonr");
    nbStart = new QPushButton(QStringLiteral("S&tarten"), pnButtons);
    nbStart->setObjectName(QStringLiteral("nbStart"));
    nbStart->setFixedSize(90, 26);
    if (pnData->layout())
        pnData->layout()->addWidget(optionen);
    if (auto* l = qobject_cast<QBoxLayout*>(pnButtons->layout()))
        l->insertWidget(0, nbStart);
    // Nothing is calculated here. The flag has to be set before close(), since Berechnen asks for
    // it as soon as the modal form has returned.
    connect(nbStart, &QPushButton::clicked, this, [this] {
        FGestartet = true;
        close();
    });
    resize(680, 420);
}

void TfmKonsolidierungB::FormShow()
{
    TFormCustomBrowse::FormShow();
    profilLaden();
    // This option comes from the client's settings, not from the profile, and is shown unchecked
    // when no settings record is there.
    cbBuchenErlauben->setChecked(MandantDivEinstellung2 && MandantDivEinstellung2->LKonsolidierungBuchenErlauben());
}

// Stores the options on every close, also when the user leaves the list without starting a run.
void TfmKonsolidierungB::FormClose(TCloseAction& action)
{
    profilSpeichern();
    // A transaction is opened only when the value really differs, so simply looking at the list
    // does not write to the client's settings.
    if (MandantDivEinstellung2 && MandantDivEinstellung2->LKonsolidierungBuchenErlauben() != cbBuchenErlauben->isChecked()) {
        BeginTransaction();
        try {
            // The record is fetched again by its key inside the transaction, before the field is
            // changed and updated.
            MandantDivEinstellung2->SetKey();
            MandantDivEinstellung2->GetPB()->Curr();
            MandantDivEinstellung2->SKonsolidierungBuchenErlauben(cbBuchenErlauben->isChecked());
            MandantDivEinstellung2->GetPB()->Update();
            EndTransaction();
        } catch (...) {
            // The transaction must not stay open after an error. The rethrow also means that the
            // base class's FormClose is not reached in that case.
            AbortTransaction();
            throw;
        }
    }
    TFormCustomBrowse::FormClose(action);
}

// Reads one "name=value" line per check box. A box without a line keeps its present state, so an
// empty or missing profile leaves the defaults.
void TfmKonsolidierungB::profilLaden()
{
    std::unique_ptr<TProfile> p(CreateProfile(psCurrent, kProfilGruppe, 0, kProfil));
    if (!p || !p->stream())
        return;
    p->stream()->seek(0);
    std::map<QString, QString> werte;
    // The line "cbKonzernKtonr=1" becomes the key "cbKonzernKtonr" with the value "1"; a line
    // without a name before the equals sign is passed over. Trimming the value matters because
    // profilSpeichern may pad the last line with blanks, and "1" followed by blanks would not
    // compare equal to "1".
    for (const QString& zeile : QString::fromUtf8(p->stream()->readAll()).split(u'\n', Qt::SkipEmptyParts))
        if (const qsizetype gleich = zeile.indexOf(u'='); gleich > 0)
            werte[zeile.left(gleich).trimmed()] = zeile.mid(gleich + 1).trimmed();
    for (QCheckBox* c : {cbMitKostenrechnung, cbSachkontoCleanup, cbKonzernKtonr})
        if (const auto it = werte.find(c->objectName()); it != werte.end())
            c->setChecked(it->second == QLatin1String("1"));
}

void TfmKonsolidierungB::profilSpeichern() const
{
    std::unique_ptr<TProfile> p(CreateProfile(psCurrent, kProfilGruppe, 0, kProfil));
    if (!p || !p->stream())
        return;
    QStringList zeilen;
    // These must be the same boxes as in profilLaden.
    for (const QCheckBox* c : {cbMitKostenrechnung, cbSachkontoCleanup, cbKonzernKtonr})
        zeilen << c->objectName() + u'=' + (c->isChecked() ? u'1' : u'0');
    QIODevice* s = p->stream();
    // The new text overwrites the old one from the start without shortening the stream. The three
    // lines take 59 bytes, so over an old content of 70 bytes the remaining 11 are filled with
    // blanks.
    s->seek(0);
    s->write(zeilen.join(u'\n').toUtf8());
    // A shorter text must not keep the tail of a longer one.
    if (s->size() > s->pos())
        s->write(QByteArray(int(s->size() - s->pos()), ' '));
}

namespace Konsolidierung {

void Berechnen(TfmMainFibu& main)
{
    // Asked before the dialog appears; the forms themselves are closed only after a start, so
    // leaving the dialog without starting keeps them open.
    if (!main.CanCloseAllForms())
        return;
    // The choices are copied out because the dialog is destroyed at the end of the inner block,
    // before the run begins.
    bool mitKore = true, cleanup = false, konzern = false;
    {
        std::unique_ptr<TfmKonsolidierungB> b(TFormBase::CreateForm<TfmKonsolidierungB>());
        b->SetTopLeftCenteredToMainForm();
        b->ShowModal();
        if (!b->Gestartet())
            return;
        mitKore = b->cbMitKostenrechnung->isChecked();
        cleanup = b->cbSachkontoCleanup->isChecked();
        konzern = b->cbKonzernKtonr->isChecked();
    }
    main.CloseAllForms();
    // The consolidation client as it was, in "Sichern/KonsOrig/" below the system folder.
    main.intSchnellSichern(2, 0, false);
    // Becomes true only after StarteBerechnung has returned, and so decides whether the closing
    // message is shown.
    bool fertig = false;
    try {
        FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Konsolidieren"), [&] {
            TKonsolidierungsHelper h;
            h.mitKore = mitKore;
            h.mitSachkontoCleanUP = cleanup;
            h.mitKonzernKtonr = konzern;
            try {
                h.StarteBerechnung();
            } catch (const Exception& e) {
                // Logged where the exception is still at hand, then passed on so that the outer
                // handler can reopen the client.
                LogException(&e, QStringLiteral("Konsolidierung"));
                throw;
            }
            fertig = true;
        });
    } catch (...) {
        main.ReOpenMandant(false);
        throw;
    }
    main.ReOpenMandant(false);
    if (fertig)
        UiServices().MessageDlg(QStringLiteral("Konsolidierung abgeschlossen."), mtInformation, mbOKOnly, 0);
}

// The lambdas capture no window; each command receives the main window when it is called.
void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesKonsolidierungberechnen"),
                                   [](TfmMainFibu* main) { Berechnen(*main); });
    // The member's consolidated books sent to the association as a backup.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasTVBDatenuebermitteln"),
                                   [](TfmMainFibu* main) { TVBKonsolidierung::Uebermitteln(*main); });
    // The association's received archives restored into one client per member.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasTVBDateneinlesen"), [](TfmMainFibu* main) {
        // Einlesen gets the closing check, the closing and the reopening as callbacks, all bound
        // to the main window of this call.
        TVBAutoRuecksicherung::Einlesen(
            main, [main] { return main->CanCloseAllForms(); }, [main] { main->CloseAllForms(); },
            [main] { main->ReOpenMandant(false); });
    });
    // The tax office's XML files of all clients and their consolidation status.
    FMainFibuModulBefehle().insert(QStringLiteral("miSteuernundMeldungenSteuermeldungenFOnXMLUebClickmiSteuernundM"),
                                   [](TfmMainFibu* main) { XMLKonsolidierung::Zeigen(main); });
    // The group's customers and vendors, each list once inside the main window.
    FMainFibuModulBefehle().insert(QStringLiteral("miStammdatenKundenKonzernkundenUmsatz"), [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmKonzernKundenUmsatzB>(), main);
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miStammdatenLieferantenKonzernlieferantenUmsatz"), [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmKonzernLieferantenUmsatzB>(), main);
    });
}

} // namespace Konsolidierung
