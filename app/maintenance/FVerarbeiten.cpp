/*
 * Lets the user pick a fiscal year, an end date and options, and starts the processing run with
 * them. The constructor only builds the controls; the first FormShow fills them through InitForm
 * with the year, the stored ticks and a proposed date. fBJ holds the year shown, and date
 * proposal, range check and run all work from it. starten checks the input, runs, stores the ticks
 * and closes the dialog with mrOk.
 */
#include "app/maintenance/FVerarbeiten.h"

#include "app/maintenance/Verarbeiten.h"
#include "app/masterdata/FBuchungsjahrB.h"
#include "app/printing/ListenDruck.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/FormUtils.h"
#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/records/SSTypes.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <map>

namespace {

// Name and group together address the stored ticks for both loading and saving. Changing either
// one loses what users have stored.
const QString kProfil = QStringLiteral("Verarbeiten");
constexpr int kProfilGruppe = 1;

// Gives a record owned by the caller, or null for id 0 or when the read ends with a status other
// than 0. Callers rely on null to fall back to another year.
std::unique_ptr<TBuchungsjahr> jahrMitID(int32_t id)
{
    auto bj = std::make_unique<TBuchungsjahr>();
    bj->GetPB()->SetStatusFilter({4, 9});
    bj->SetKeyID(id);
    bj->GetPB()->Curr();
    return id != 0 && bj->GetPB()->status() == 0 ? std::move(bj) : nullptr;
}

QCheckBox* haken(QWidget* parent, const char* name, const QString& text, bool an)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(an);
    return c;
}

} // namespace

TfmVerarbeiten::TfmVerarbeiten(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmVerarbeiten"));
    setWindowTitle(QStringLiteral("Verarbeiten"));
    auto* v = new QVBoxLayout(this);
    lbInfoText = new QLabel(QStringLiteral("Info text für UVA."), this);
    lbInfoText->setObjectName(QStringLiteral("lbInfoText"));
    lbInfoText->setWordWrap(true);
    lbInfoText->hide();
    v->addWidget(lbInfoText);

    auto* f = new QFormLayout;
    v->addLayout(f);
    edBJ = new TMkSpeedEdit(this);
    edBJ->setObjectName(QStringLiteral("edBJ"));
    // The width is measured in the current font from a pattern as long as a full date range, with
    // 40 pixels to spare.
    edBJ->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 - 00.00.0000")) + 40);
    edBJ->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBuchungsjahr::StaticClass(); };
    edBJ->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmBuchungsjahrB>(); };
    // The list opens at the year shown (index 1: the end date).
    edBJ->onGetKey = [this](QObject*, int8_t& k, TKeyBuffer& key) {
        TBuchungsjahr* bj = fBJ ? fBJ.get() : AktBuchungsJahr;
        TBaseBuchungsjahr::MakeKeyBuchungsjahr(k, key, bj ? bj->LBis_Datum() : TDateTime(NullDateTime));
    };
    edBJ->onSelect = TNotifyEvent(this, this, [this](QObject*) { Application().Guard(this, [this] { jahrWaehlen(); }); });
    // The edit shows its year; a typed text is no key and opens the list.
    edBJ->OnExit = TNotifyEvent(this, this, [this](QObject*) {
        Application().Guard(this, [this] {
            // The text is compared with the one made from fBJ, so merely tabbing through the
            // unchanged edit does not open the list.
            if (edBJ->text() != TBuchungsjahr::LBuchungsjahrVonBis(fBJ.get()))
                jahrWaehlen();
        });
    });
    auto* lBJ = new QLabel(QStringLiteral("Buchun&gsjahr:"), this);
    lBJ->setBuddy(edBJ);
    f->addRow(lBJ, edBJ);
    edVerarbeitenBis = new TDateEdit(this);
    edVerarbeitenBis->setObjectName(QStringLiteral("edVerarbeitenBis"));
    auto* lBis = new QLabel(QStringLiteral("Verarbeiten &bis:"), this);
    lBis->setBuddy(edVerarbeitenBis);
    f->addRow(lBis, edVerarbeitenBis);

    cbGanzesJahr = haken(this, "cbGanzesJahr", QStringLiteral("Gesamtes Buchungsjahr"), false);
    cbNichtNurEigene = haken(this, "cbNichtNurEigene", QStringLiteral("Buchungen aller Benutzer"), false);
    cbNurAuslandHF = haken(this, "cbNurAuslandHF", QStringLiteral("nur mit NICHT österreichischem Hausfinanzamt"), false);
    cbDruck = haken(this, "cbDruck", QStringLiteral("Mit Ausdruck Verarbeitungsprotokoll"), true);
    cbBelegdatumssperre = haken(this, "cbBelegdatumssperre", QStringLiteral("Belegdatumssperre setzen"), false);
    for (QCheckBox* c : {cbGanzesJahr, cbNichtNurEigene, cbNurAuslandHF, cbDruck, cbBelegdatumssperre})
        f->addRow(QString(), c);
    // clicked is emitted for user actions only, so restoring the tick with setChecked triggers no
    // proposal. InitForm makes one itself afterwards.
    ConnectGuarded(cbGanzesJahr, &QCheckBox::clicked, [this] { datumVorschlagen(); });

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbStart = new QPushButton(QStringLiteral("&Verarbeiten"), this);
    nbStart->setObjectName(QStringLiteral("nbStart"));
    nbStart->setDefault(true);
    nbSchliessen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    knoepfe->addWidget(nbStart);
    knoepfe->addWidget(nbSchliessen);
    v->addLayout(knoepfe);
    // Creates a guarded action with a shortcut for the whole window. The buttons trigger these
    // same actions, so key and click take one path.
    auto befehl = [this](const char* name, const QString& text, Qt::Key taste, std::function<void()> tun) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(taste));
        a->setShortcutContext(Qt::WindowShortcut);
        // The shortcut works only once the action belongs to a widget.
        addAction(a);
        connect(a, &QAction::triggered, this, [this, tun] { Application().Guard(this, tun); });
        return a;
    };
    QAction* start = befehl("miVerarbeiten", QStringLiteral("&Verarbeiten"), Qt::Key_F12, [this] { starten(); });
    QAction* schliessen = befehl("miSchliessen", QStringLiteral("&Schließen"), Qt::Key_Escape, [this] { SetModalResult(mrCancel); });
    connect(nbStart, &QPushButton::clicked, start, &QAction::trigger);
    connect(nbSchliessen, &QPushButton::clicked, schliessen, &QAction::trigger);
}

TfmVerarbeiten::~TfmVerarbeiten() = default;

void TfmVerarbeiten::FormShow()
{
    TFormBase::FormShow();
    InitForm();
    // This must follow InitForm, which disables the date edit when the whole year is ticked. The
    // focus then goes to the start button.
    edVerarbeitenBis->isEnabled() ? edVerarbeitenBis->setFocus() : nbStart->setFocus();
}

// Takes effect only before the first showing, because InitForm reads the preset once.
void TfmVerarbeiten::SetBuchungsjahr(int32_t id) { fBJVorgabe = id; }

void TfmVerarbeiten::SetInfoText(const QString& text)
{
    // The text is kept because InitForm applies it again when the dialog is first shown.
    fInfoText = text;
    lbInfoText->setText(text);
    lbInfoText->setVisible(!text.isEmpty());
    // Without a text the dialog is the smaller.
    adjustSize();
}

void TfmVerarbeiten::InitForm()
{
    // Showing the dialog again keeps the user's entries instead of loading the defaults over them.
    if (fInitialisiert)
        return;
    fInitialisiert = true;
    std::unique_ptr<TBuchungsjahr> bj = jahrMitID(fBJVorgabe);
    // The preset year wins. If there is none or it cannot be read, the current year is read again
    // by id, because fBJ must own its record.
    if (!bj && AktBuchungsJahr)
        bj = jahrMitID(AktBuchungsJahr->fID);
    fBJ = std::move(bj);
    edBJ->setText(TBuchungsjahr::LBuchungsjahrVonBis(fBJ.get()));
    edBJ->RememberText();
    profilLaden();
    // Another user's vouchers are an administrator's; a stored tick does not change that.
    const bool admin = Verarbeiten::IstAdministrator();
    cbNichtNurEigene->setEnabled(admin);
    if (!admin)
        cbNichtNurEigene->setChecked(false);
    // The proposal depends on the year and on the whole-year tick, so both must be loaded by now.
    datumVorschlagen();
    SetInfoText(fInfoText);
}

// Returns an invalid date for an edit without digits, such as one holding only separators, and for
// a zero or null value. starten takes that as no date.
QDate TfmVerarbeiten::Bis() const
{
    if (!edVerarbeitenBis->text().contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return QDate();
    const TDateTime d = edVerarbeitenBis->GetAsDateTime();
    return d.DatePart() == 0 || d.Value() == NullDateTime ? QDate() : d.ToDate();
}

// An invalid date is written as 0, which Bis reads back as no date.
void TfmVerarbeiten::SetBis(const QDate& d) { edVerarbeitenBis->SetAsDateTime(d.isValid() ? TDateTime::FromDate(d) : TDateTime(0)); }

void TfmVerarbeiten::jahrWaehlen()
{
    if (edBJ->SelectRecord(srSelectCombo))
        if (auto* bj = dynamic_cast<TBaseBuchungsjahr*>(edBJ->SelectedRecord()))
            if (auto neu = jahrMitID(bj->fID)) {
                jahrSetzen(std::move(neu));
                return;
            }
    // Without a choice the edit keeps its year.
    jahrSetzen(std::move(fBJ));
}

void TfmVerarbeiten::jahrSetzen(std::unique_ptr<TBuchungsjahr> bj)
{
    // This is worked out before the assignment below, which destroys the old record. A null on
    // either side counts as a change.
    const bool anderes = !fBJ || !bj || fBJ->fID != bj->fID;
    fBJ = std::move(bj);
    edBJ->setText(TBuchungsjahr::LBuchungsjahrVonBis(fBJ.get()));
    edBJ->RememberText();
    if (anderes)
        datumVorschlagen();
}

// Overwrites whatever date was typed. With the whole year ticked the edit is locked, and without a
// year it is emptied.
void TfmVerarbeiten::datumVorschlagen()
{
    edVerarbeitenBis->setEnabled(!cbGanzesJahr->isChecked());
    SetBis(fBJ ? Verarbeiten::VorgeschlagenesDatum(*fBJ, cbGanzesJahr->isChecked()) : QDate());
}

void TfmVerarbeiten::starten()
{
    // F12 triggers the action directly, whatever the button's state, so the state is checked here
    // as well.
    if (!ControlVisible(nbStart) || !ControlEnabled(nbStart) || !fBJ)
        return;
    // For a whole year the end comes from the year's record, not from the locked edit.
    const QDate bis = cbGanzesJahr->isChecked() ? fBJ->LBis_Datum().ToDate() : Bis();
    if (!bis.isValid())
        return;
    const QDate von = fBJ->LVon_Datum().ToDate(), ende = fBJ->LBis_Datum().ToDate();
    // Both ends belong to the year: for 01.01.2024 to 31.12.2024 either of these days passes and
    // 01.01.2025 throws. Nothing has been processed by then and the dialog stays open.
    if (bis < von || bis > ende)
        throw EValidationViolation(QStringLiteral("Das Datum muss im Buchungsjahr %1 liegen.").arg(TBuchungsjahr::LBuchungsjahrVonBis(fBJ.get())));
    Verarbeiten::TLauf lauf;
    lauf.buchungsjahrID = fBJ->fID;
    lauf.bis = bis;
    // The tick counts only while the box is enabled, which InitForm allows to administrators
    // alone.
    lauf.alleBenutzer = cbNichtNurEigene->isChecked() && ControlEnabled(cbNichtNurEigene);
    lauf.nurAuslaendischesFA = cbNurAuslandHF->isChecked();
    lauf.mitProtokoll = cbDruck->isChecked();
    lauf.belegdatumssperre = cbBelegdatumssperre->isChecked();
    Verarbeiten::Ausfuehren(lauf);
    // Reached only when the run returns normally. If it throws, the stored ticks stay as they were
    // and the dialog remains open.
    profilSpeichern();
    SetModalResult(mrOk);
}

// One line "name=1" or "name=0" per stored box.
void TfmVerarbeiten::profilLaden()
{
    std::map<QString, bool> werte;
    for (const QString& zeile : ListenDruck::LadeProfilzeilen(kProfilGruppe, kProfil)) {
        const qsizetype gleich = zeile.indexOf(u'=');
        // "cbDruck=1" becomes the name "cbDruck" with true, and any value other than 1 means
        // false. Lines without a name or an equals sign are skipped, and of repeated names the
        // last one wins.
        if (gleich > 0)
            werte[zeile.left(gleich).trimmed()] = zeile.mid(gleich + 1).trimmed() == QLatin1String("1");
    }
    // A box without a stored line keeps the constructor's default, so cbDruck starts ticked.
    // cbNurAuslandHF is not stored and starts unticked each time.
    for (QCheckBox* c : {cbNichtNurEigene, cbDruck, cbBelegdatumssperre, cbGanzesJahr})
        if (const auto it = werte.find(c->objectName()); it != werte.end())
            c->setChecked(it->second);
}

void TfmVerarbeiten::profilSpeichern() const
{
    QStringList zeilen;
    // This list must match the one in profilLaden. The object names serve as keys, so renaming a
    // box drops its stored tick.
    for (const QCheckBox* c : {cbNichtNurEigene, cbDruck, cbBelegdatumssperre, cbGanzesJahr})
        zeilen << c->objectName() + u'=' + (c->isChecked() ? u'1' : u'0');
    ListenDruck::SpeichereProfilzeilen(kProfilGruppe, kProfil, zeilen);
}
