/*
 * Asks for a range of fiscal years, a target client and the parts to copy, then runs the copy job
 * with the answers. Ausfuehren shows the dialog, has Uebernehmen fill the job, lets the dialog go
 * and only then starts the copy. The chosen years live in FVon and FBis and the edits merely show
 * them, so both change together in jahrSetzen. The click handlers keep dependent boxes consistent;
 * because they answer user clicks and not setChecked, code that sets boxes has to apply the rules
 * itself. The choices are loaded from a profile when the form shows and written back when it
 * closes.
 */
#include "app/exchange/forms/FBuchungsjahrKopieD.h"

#include "app/exchange/transfer/BuchungsjahrKopie.h"
#include "app/masterdata/FBuchungsjahrB.h"
#include "app/masterdata/FMandant.h"
#include "app/services/DialogKnoepfe.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QIntValidator>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <map>
#include <memory>

namespace {

// The dialog's choices are one setting of the client, shared by its users.
const QString kProfil = QStringLiteral("BuchugnsjahrKopieren");
constexpr int kProfilGruppe = 1;

// Text that is no whole number fails before the record is touched: " 12 " is read as 12, while
// "12a" and an empty text give false. The caller may use m as the client only after true.
bool MandantLesen(DFibuKl::TMandant& m, const QString& code)
{
    bool ok = false;
    const int nr = code.trimmed().toInt(&ok);
    if (!ok)
        return false;
    m.GetPB()->SetStatusFilter({4});
    m.SetKeyCode(nr);
    m.GetPB()->Get(5);
    return m.GetPB()->status() == 0;
}

// The caller owns the record returned, which is a separate object from AktBuchungsJahr and from
// the record selected in the list. A read that ends with a status other than 0 gives null, so
// callers have to expect an empty pointer.
std::unique_ptr<TBuchungsjahr> JahrMitID(int32_t id)
{
    auto bj = std::make_unique<TBuchungsjahr>();
    bj->GetPB()->SetStatusFilter({4});
    bj->SetKeyID(id);
    bj->GetPB()->Curr();
    return bj->GetPB()->status() == 0 ? std::move(bj) : nullptr;
}

} // namespace

TfmBuchungsjahrKopieD::TfmBuchungsjahrKopieD(QWidget* owner) : TFormBaseDetail(owner)
{
    // Object names are more than labels here: the edits, boxes and radio buttons are stored in the
    // profile under them, so a renamed control no longer finds its saved value.
    setObjectName(QStringLiteral("fmBuchungsjahrKopieD"));
    SetCaption(QStringLiteral("Buchungsjahr(e) kopieren"));
    auto* haupt = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    haupt->addLayout(f);
    edVonBuchungsjahr = new TMkSpeedEdit(this);
    edVonBuchungsjahr->setObjectName(QStringLiteral("edVonBuchungsjahr"));
    edBisBuchungsjahr = new TMkSpeedEdit(this);
    edBisBuchungsjahr->setObjectName(QStringLiteral("edBisBuchungsjahr"));
    // The field is handed over by reference and its handlers keep that reference, so they see the
    // year held at the time of the event and not the one at setup.
    jahrFeldEinrichten(edVonBuchungsjahr, FVon);
    jahrFeldEinrichten(edBisBuchungsjahr, FBis);
    f->addRow(QStringLiteral("Von-Buchungsjahr:"), edVonBuchungsjahr);
    f->addRow(QStringLiteral("Bis-Buchungsjahr:"), edBisBuchungsjahr);
    auto* zeile = new QWidget(this);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    edMandantCode = new TMkSpeedEdit(zeile);
    edMandantCode->setObjectName(QStringLiteral("edMandantCode"));
    // The validator limits typing only. setText, as used for the profile and the list choice,
    // passes it by, which is why MandantLesen checks the text again.
    edMandantCode->setValidator(new QIntValidator(0, 999999, edMandantCode));
    edMandantCode->setMaximumWidth(100);
    edMandantCode->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = DFibuKl::TMandant::StaticClass(); };
    edMandantCode->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmMandantB>(); };
    edMandantCode->onGetKey = [this](QObject*, int8_t& k, TKeyBuffer& key) { MandantSpeedSelectKey(edMandantCode->text(), k, key); };
    edMandantCode->onSelect = TNotifyEvent(this, this, [this](QObject*) { Application().Guard(this, [this] { mandantWaehlen(); }); });
    // A typed number stays as it is; saving tells when no client has it.
    edMandantCode->OnExit = TNotifyEvent(this, this, [this](QObject*) { mandantZeigen(); });
    edMandantBez = new QLabel(zeile);
    edMandantBez->setObjectName(QStringLiteral("edMandantBez"));
    hl->addWidget(edMandantCode);
    hl->addWidget(edMandantBez, 1);
    auto* l = new QLabel(QStringLiteral("Ziel-Mandant:"), this);
    l->setBuddy(edMandantCode);
    f->addRow(l, zeile);
    // This runs on each change of the text, also one made by code, and reads the client each time.
    // Typing 12 therefore looks up client 1 first and then client 12.
    connect(edMandantCode, &QLineEdit::textChanged, this, [this] { mandantZeigen(); });

    auto* g = new QGridLayout;
    haupt->addLayout(g);
    const auto box = [this](const char* name, const char* text, bool an) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(an);
        return c;
    };
    cbPersonen = box("cbPersonen", "Personenkonten", true);
    cbKoreStamm = box("cbKoreStamm", "Kostenrechnung Stammdaten", true);
    cbsachGld = box("cbsachGld", "Bilanz, G.u.V., Kennzahlen", true);
    cbKoreGld = box("cbKoreGld", "Kostenrechnung Gliederungen", true);
    cbBWA = box("cbBWA", "BWA", false);
    cbBewegungen = box("cbBewegungen", "Bewegungsdaten (Buchungen, Kore, OP)", true);
    cbNurOffene = box("cbNurOffene", "Nur offene OP'S", false);
    cbAfa = box("cbAfa", "Anlagegüter", true);
    cbPostleitzahl = box("cbPostleitzahl", "Alle Postleitzahlen", true);
    cbBank = box("cbBank", "Alle Banken", true);
    cbAutoSichern = box("cbAutoSichern", "Schnellsicherung erstellen", false);
    cbKopieLoeschen = box("cbKopieLoeschen", "Kopie wieder löschen", false);
    // Starts locked because the quick backup box above starts unchecked; deleting the copy can be
    // chosen only along with a backup.
    cbKopieLoeschen->setEnabled(false);
    rbKontenMitBewegungen = new QRadioButton(QStringLiteral("Konten mit Bewegungen"), this);
    rbKontenMitBewegungen->setObjectName(QStringLiteral("rbKontenMitBewegungen"));
    rbAlleKonten = new QRadioButton(QStringLiteral("Alle Konten"), this);
    rbAlleKonten->setObjectName(QStringLiteral("rbAlleKonten"));
    rbAlleKonten->setChecked(true);
    // The group is exclusive, so checking one button unchecks the other, also through setChecked.
    // The rules below rely on this when they check rbAlleKonten alone.
    auto* konten = new QButtonGroup(this);
    konten->addButton(rbKontenMitBewegungen);
    konten->addButton(rbAlleKonten);
    int i = 0;
    for (QWidget* w : std::initializer_list<QWidget*> {cbPersonen, rbKontenMitBewegungen, rbAlleKonten, cbKoreStamm, cbKoreGld, cbBWA,
                                                       cbsachGld, cbBewegungen, cbNurOffene, cbAfa, cbPostleitzahl, cbBank,
                                                       cbAutoSichern, cbKopieLoeschen}) {
        // Fills the grid column by column with seven rows: index 6 (cbsachGld) lands in row 6 of
        // column 0, index 8 (cbNurOffene) in row 1 of column 1. The order of the list is thus the
        // layout.
        g->addWidget(w, i % 7, i / 7);
        ++i;
    }
    // clicked is used rather than toggled: it stays silent when code calls setChecked, so a rule
    // that sets another box does not set off that box's own rule.
    ConnectGuarded(cbKoreStamm, &QCheckBox::clicked, [this] { kostenrechnungGeklickt(); });
    ConnectGuarded(cbBewegungen, &QCheckBox::clicked, [this] { bewegungenGeklickt(); });
    ConnectGuarded(cbAfa, &QCheckBox::clicked, [this] { bewegungenGeklickt(); });
    ConnectGuarded(cbNurOffene, &QCheckBox::clicked, [this] { nurOffeneGeklickt(); });
    ConnectGuarded(cbAutoSichern, &QCheckBox::clicked, [this] {
        cbKopieLoeschen->setEnabled(cbAutoSichern->isChecked());
        if (!cbAutoSichern->isChecked())
            cbKopieLoeschen->setChecked(false);
    });

    OkAbbrechenAnfuegen(this, haupt);
    SetMode(dmChange);
    activeControls->activeAtChange = edVonBuchungsjahr;
    // Both years start on the current one.
    for (auto [edit, jahr] : {std::pair {edVonBuchungsjahr, &FVon}, std::pair {edBisBuchungsjahr, &FBis}})
        jahrSetzen(edit, *jahr, AktBuchungsJahr ? JahrMitID(AktBuchungsJahr->fID) : nullptr);
    // The dialog starts as "movement data" leaves it.
    bewegungenGeklickt();
}

// Defined here and not in the header, where TBuchungsjahr is only declared: the unique_ptr members
// need the complete type to delete their records.
TfmBuchungsjahrKopieD::~TfmBuchungsjahrKopieD() = default;

// The profile is applied on top of the constructor's defaults. Ausfuehren may have called
// OhneSchnellsicherung before this point, so loading has to respect FOhneSicherung.
void TfmBuchungsjahrKopieD::FormShow()
{
    TFormBaseDetail::FormShow();
    profilLaden();
    edVonBuchungsjahr->setFocus();
}

// The modal result is not looked at, so every close that gets here stores the choices. It happens
// before the base class handles the close.
void TfmBuchungsjahrKopieD::FormClose(TCloseAction& action)
{
    profilSpeichern();
    TFormBaseDetail::FormClose(action);
}

void TfmBuchungsjahrKopieD::jahrFeldEinrichten(TMkSpeedEdit* edit, std::unique_ptr<TBuchungsjahr>& jahr)
{
    edit->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBuchungsjahr::StaticClass(); };
    edit->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmBuchungsjahrB>(); };
    // The list opens at the edit's year, else at the current one (index 1: the end date).
    edit->onGetKey = [&jahr](QObject*, int8_t& k, TKeyBuffer& key) {
        // With neither a chosen nor a current year the key is built from the null date.
        TBuchungsjahr* bj = jahr ? jahr.get() : AktBuchungsJahr;
        TBaseBuchungsjahr::MakeKeyBuchungsjahr(k, key, bj ? bj->LBis_Datum() : TDateTime(NullDateTime));
    };
    edit->onSelect = TNotifyEvent(this, this, [this, edit, &jahr](QObject*) {
        Application().Guard(this, [this, edit, &jahr] { jahrWaehlen(edit, jahr); });
    });
    // The edit shows its year; any other text is no key and opens the list.
    edit->OnExit = TNotifyEvent(this, this, [this, edit, &jahr](QObject*) {
        Application().Guard(this, [this, edit, &jahr] {
            // Leaving the edit untouched does nothing. Typed or partly deleted text differs from
            // the year's own text, so the list opens, and jahrWaehlen ends by writing a proper
            // text back in either case.
            if (edit->text() != TBuchungsjahr::LBuchungsjahrVonBis(jahr.get()))
                jahrWaehlen(edit, jahr);
        });
    });
}

void TfmBuchungsjahrKopieD::jahrWaehlen(TMkSpeedEdit* edit, std::unique_ptr<TBuchungsjahr>& jahr)
{
    // Only the ID of the selected record is used; the year is read again into an object the dialog
    // owns. A cancelled list, a record of another type and a failed read all fall through to the
    // end, where the old year's text is restored.
    if (edit->SelectRecord(srSelectCombo))
        if (auto* bj = dynamic_cast<TBaseBuchungsjahr*>(edit->SelectedRecord()))
            if (auto neu = JahrMitID(bj->fID)) {
                jahrSetzen(edit, jahr, std::move(neu));
                return;
            }
    // Without a choice the edit keeps its year.
    jahrSetzen(edit, jahr, std::move(jahr));
}

// neu is taken by value, so a caller may pass the very field it sets: jahr is moved into the
// parameter first, is empty for a moment and then gets the same record back. Taking neu by
// reference would turn that call into a self-move.
void TfmBuchungsjahrKopieD::jahrSetzen(TMkSpeedEdit* edit, std::unique_ptr<TBuchungsjahr>& jahr, std::unique_ptr<TBuchungsjahr> neu)
{
    jahr = std::move(neu);
    // The text is made from the stored record after the assignment, since the OnExit handler
    // compares the edit with exactly this text. A null year is passed on as null.
    edit->setText(TBuchungsjahr::LBuchungsjahrVonBis(jahr.get()));
    edit->RememberText();
}

void TfmBuchungsjahrKopieD::mandantWaehlen()
{
    if (!edMandantCode->SelectRecord(srSelectCombo))
        return;
    // A new number set here fires textChanged, which brings the client's name up to date without a
    // further call.
    if (auto* m = dynamic_cast<DFibuKl::TMandant*>(edMandantCode->SelectedRecord()))
        edMandantCode->setText(QString::number(m->fCode));
    edMandantCode->RememberText();
}

// The profile holds one line "name=value" per control: a year as the end date of its year, a
// box or button as 1 or 0, the client as its number.
void TfmBuchungsjahrKopieD::profilLaden()
{
    // Loading and saving must pass the same arguments to CreateProfile to meet the same entry.
    // Without a profile or stream the constructor's defaults stay.
    std::unique_ptr<TProfile> p(CreateProfile(psCurrent, kProfilGruppe, 0, kProfil));
    if (!p || !p->stream())
        return;
    p->stream()->seek(0);
    std::map<QString, QString> werte;
    // "cbBWA=1" becomes the key cbBWA with the value 1; a line without "=" or with nothing before
    // it is skipped. Trimming the value matters for the last line, which may carry the blanks
    // profilSpeichern pads with: "1   " would not compare equal to "1".
    for (const QString& zeile : QString::fromUtf8(p->stream()->readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype gleich = zeile.indexOf(u'=');
        if (gleich > 0)
            werte[zeile.left(gleich).trimmed()] = zeile.mid(gleich + 1).trimmed();
    }
    // Nothing readable means nothing was changed, and the constructor has already applied the
    // rules to its defaults.
    if (werte.empty())
        return;
    for (auto [edit, jahr] : {std::pair {edVonBuchungsjahr, &FVon}, std::pair {edBisBuchungsjahr, &FBis}}) {
        // A missing entry and an empty value both end as an invalid date, which keeps the year the
        // constructor set.
        const auto it = werte.find(edit->objectName());
        const QDate ende = it == werte.end() ? QDate() : QDate::fromString(it->second, QStringLiteral("dd.MM.yyyy"));
        // A date no year covers any more leaves the edit on its year.
        if (ende.isValid())
            if (auto bj = TBuchungsjahr::CreateByDate(TDateTime::FromDate(ende)))
                jahrSetzen(edit, *jahr, JahrMitID(bj->fID));
    }
    if (const auto it = werte.find(edMandantCode->objectName()); it != werte.end()) {
        edMandantCode->setText(it->second);
        edMandantCode->RememberText();
        // Called directly as well, because textChanged does not fire when the saved text equals
        // the one already shown.
        mandantZeigen();
    }
    // The search also finds plain push buttons, which isCheckable sorts out. A control without an
    // entry, such as one the profile does not know yet, keeps its present state.
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        const auto it = werte.find(b->objectName());
        if (it == werte.end() || !b->isCheckable())
            continue;
        // Without a quick backup there is none to restore.
        if (FOhneSicherung && (b == cbAutoSichern || b == cbKopieLoeschen))
            continue;
        // The order in which the radio buttons come does not matter: Qt ignores unchecking the
        // checked button of an exclusive group, and checking the other one then unchecks it.
        // Disabled boxes are set too, so the combination may break the rules until the call below.
        b->setChecked(it->second == QLatin1String("1"));
    }
    regelnAnwenden();
}

void TfmBuchungsjahrKopieD::profilSpeichern() const
{
    std::unique_ptr<TProfile> p(CreateProfile(psCurrent, kProfilGruppe, 0, kProfil));
    if (!p || !p->stream())
        return;
    QStringList zeilen;
    for (auto [edit, jahr] : {std::pair {edVonBuchungsjahr, FVon.get()}, std::pair {edBisBuchungsjahr, FBis.get()}})
        zeilen << edit->objectName() + u'=' + (jahr ? jahr->LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) : QString());
    zeilen << edMandantCode->objectName() + u'=' + edMandantCode->text().trimmed();
    // Disabled boxes are stored as well, with the state the rules gave them.
    for (const QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->isCheckable() && !b->objectName().isEmpty())
            zeilen << b->objectName() + u'=' + (b->isChecked() ? u'1' : u'0');
    // The stream is overwritten in place and not shortened. If 280 new bytes go over 300 old ones,
    // position 280 is 20 short of the size, and 20 blanks replace the old tail.
    QIODevice* s = p->stream();
    s->seek(0);
    s->write(zeilen.join(u'\n').toUtf8());
    // A shorter text must not keep the tail of a longer one.
    if (s->size() > s->pos())
        s->write(QByteArray(int(s->size() - s->pos()), ' '));
}

// Needed after setting boxes by code. The order counts: bewegungenGeklickt may force cbKoreStamm
// on, and kostenrechnungGeklickt then reads that state to free or clear its dependents.
void TfmBuchungsjahrKopieD::regelnAnwenden()
{
    bewegungenGeklickt();
    // Without movement data, bewegungenGeklickt locks cbPersonen when only open items are chosen
    // but does not check it. A profile with cbBewegungen=0, cbNurOffene=1 and cbPersonen=0 gets
    // its check mark from this call.
    if (!cbBewegungen->isChecked())
        nurOffeneGeklickt();
    kostenrechnungGeklickt();
    // The test for enabled keeps the delete box locked after OhneSchnellsicherung, which disables
    // cbAutoSichern.
    cbKopieLoeschen->setEnabled(cbAutoSichern->isChecked() && cbAutoSichern->isEnabled());
    if (!cbKopieLoeschen->isEnabled())
        cbKopieLoeschen->setChecked(false);
}

// Switching cost accounting off clears both dependent boxes; switching it on again only frees them
// and does not bring back their earlier marks.
void TfmBuchungsjahrKopieD::kostenrechnungGeklickt()
{
    const bool an = cbKoreStamm->isChecked();
    for (QCheckBox* c : {cbKoreGld, cbBWA}) {
        c->setEnabled(an);
        if (!an)
            c->setChecked(false);
    }
}

void TfmBuchungsjahrKopieD::bewegungenGeklickt()
{
    // Movement data need the cost accounting master data and the personal accounts, so both are
    // checked and locked, and the restriction to open items is dropped. The choice between all
    // accounts and those with movements stays free.
    if (cbBewegungen->isChecked()) {
        cbNurOffene->setEnabled(false);
        cbNurOffene->setChecked(false);
        for (QCheckBox* c : {cbKoreStamm, cbPersonen}) {
            c->setEnabled(false);
            c->setChecked(true);
        }
        rbKontenMitBewegungen->setEnabled(true);
        rbAlleKonten->setEnabled(true);
        // cbKoreStamm was checked by code, which fires no clicked. Without this call cbKoreGld and
        // cbBWA would stay locked if it had been off before.
        kostenrechnungGeklickt();
        return;
    }
    // Without movement data the account choice is open only together with cbNurOffene; otherwise
    // it is locked on all accounts. cbPersonen is the reverse: free unless open items are copied.
    cbNurOffene->setEnabled(true);
    cbKoreStamm->setEnabled(true);
    cbPersonen->setEnabled(!cbNurOffene->isChecked());
    rbKontenMitBewegungen->setEnabled(cbNurOffene->isChecked());
    rbAlleKonten->setEnabled(cbNurOffene->isChecked());
    if (!cbNurOffene->isChecked())
        rbAlleKonten->setChecked(true);
}

void TfmBuchungsjahrKopieD::nurOffeneGeklickt()
{
    // Open items need their personal accounts, so that box is checked and locked, while the user
    // may still narrow down the accounts.
    if (cbNurOffene->isChecked()) {
        cbPersonen->setEnabled(false);
        cbPersonen->setChecked(true);
        rbKontenMitBewegungen->setEnabled(true);
        rbAlleKonten->setEnabled(true);
        return;
    }
    // Unchecked, the three controls follow cbBewegungen. With it off as well, cbPersonen is free
    // again and keeps its mark, and the account choice returns to all accounts.
    cbPersonen->setEnabled(!cbBewegungen->isChecked());
    rbKontenMitBewegungen->setEnabled(cbBewegungen->isChecked());
    rbAlleKonten->setEnabled(cbBewegungen->isChecked());
    if (!cbBewegungen->isChecked())
        rbAlleKonten->setChecked(true);
}

// An unknown, empty or unreadable number clears the label, so no name of an earlier client is left
// beside it.
void TfmBuchungsjahrKopieD::mandantZeigen()
{
    DFibuKl::TMandant m;
    edMandantBez->setText(MandantLesen(m, edMandantCode->text()) ? m.LMatchcode().trimmed() : QString());
}

void TfmBuchungsjahrKopieD::Validate()
{
    // The end dates are compared, and equal ones pass, so a single year can be copied by choosing
    // it twice. A missing year is not refused here but in Save.
    if (FVon && FBis && FBis->LBis_Datum() < FVon->LBis_Datum())
        throw EValidationViolation(QStringLiteral("Von-Buchungsjahr muss vor dem Bis-Buchungsjahr sein!"));
}

// Stores nothing; it holds the last checks, and an exception here refuses the input. Empty fields
// are tested first, as an empty client would otherwise be reported as one that does not exist.
void TfmBuchungsjahrKopieD::Save()
{
    DFibuKl::TMandant m;
    if (!FVon || !FBis || edMandantCode->text().trimmed().isEmpty())
        throw EValidationViolation(QStringLiteral("Von-, Bis-Buchungsjahr und Mandant dürfen nicht leer sein!"));
    if (!MandantLesen(m, edMandantCode->text()))
        throw EValidationViolation(QStringLiteral("Mandant %1 ist nicht vorhanden!").arg(edMandantCode->text().trimmed()));
    // A throwaway job works out the target folder, so the check uses the same NewPath as the job
    // class itself. The test also hits a plain file of that name.
    TBuchungsjahrKopie probe;
    probe.SnewMandant(m);
    if (QFileInfo::exists(probe.NewPath()))
        throw EValidationViolation(QStringLiteral("Mandantenverzeichnis existiert bereits!"));
}

// Whatever is missing is left out and the job keeps its own value for it; after Save has passed,
// both years and the client are present.
void TfmBuchungsjahrKopieD::Uebernehmen(TBuchungsjahrKopie& job) const
{
    DFibuKl::TMandant m;
    if (FVon)
        job.SVonBJ(*FVon);
    if (FBis)
        job.SBisBJ(*FBis);
    if (MandantLesen(m, edMandantCode->text()))
        job.SnewMandant(m);
    // isChecked ignores whether a box is locked, so a locked box counts with its mark. That is why
    // the rules set or clear a box when they lock it.
    job.mitPersonen = cbPersonen->isChecked();
    job.mitKostenrechnung = cbKoreStamm->isChecked();
    job.mitSachkontoGliederungen = cbsachGld->isChecked();
    job.mitKoreGliederungen = cbKoreGld->isChecked();
    job.mitBWA = cbBWA->isChecked() ? bkBWACopyNewGUID : bkBWANoCopy;
    job.mitBewegungen = cbBewegungen->isChecked();
    job.mitNurOffeneOP = cbNurOffene->isChecked();
    // One flag stands for the pair of radio buttons: false means accounts with movements.
    job.mitAllenPersonen = rbAlleKonten->isChecked();
    job.mitAfa = cbAfa->isChecked();
    job.mitPLZStamm = cbPostleitzahl->isChecked();
    job.mitBankStamm = cbBank->isChecked();
    job.nachherLoeschen = cbKopieLoeschen->isChecked();
}

void TfmBuchungsjahrKopieD::OhneSchnellsicherung()
{
    // Clearing the boxes is not enough, since profilLaden runs later and could check them again
    // from saved values; the flag makes it pass over both.
    FOhneSicherung = true;
    for (QCheckBox* c : {cbAutoSichern, cbKopieLoeschen}) {
        c->setChecked(false);
        c->setEnabled(false);
    }
}

namespace FBuchungsjahrKopieD {

void Ausfuehren(const TFenster& fenster)
{
    // An unset callback counts as consent. The windows are only asked here; they are closed after
    // the dialog was confirmed, so a cancelled dialog leaves them open.
    if (fenster.alleFensterSchliessbar && !fenster.alleFensterSchliessbar())
        return;
    TBuchungsjahrKopie job;
    bool sichern = false;
    {
        std::unique_ptr<TfmBuchungsjahrKopieD> d(TFormBase::CreateForm<TfmBuchungsjahrKopieD>());
        if (!fenster.schnellSichern)
            d->OhneSchnellsicherung();
        if (d->ShowModal() != mrOk)
            return;
        d->Uebernehmen(job);
        // Must be read inside this block, because the dialog is gone after it. The backup choice
        // is not part of Uebernehmen and reaches the job as a callback below.
        sichern = d->cbAutoSichern->isChecked() && fenster.schnellSichern;
    }
    if (sichern)
        job.OnSchnellSicher = fenster.schnellSichern;
    job.MandantSchliessen = fenster.mandantSchliessen;
    job.MandantOeffnen = fenster.mandantOeffnen;
    job.SaldenSchnellNeuBerechnen = fenster.saldenSchnellNeuBerechnen;
    job.RootGUIDsNeuVergeben = fenster.rootGUIDsNeuVergeben;
    if (fenster.alleFensterSchliessen)
        fenster.alleFensterSchliessen();
    // The main window's title is refreshed on success and on failure alike. The bare throw passes
    // on the original exception with its type, and none of the messages below appear then.
    try {
        job.Start();
    } catch (...) {
        if (fenster.titelAktualisieren)
            fenster.titelAktualisieren();
        throw;
    }
    if (fenster.titelAktualisieren)
        fenster.titelAktualisieren();
    // Files that were not copied and a failed backup did not stop the job, so they are shown as
    // warnings and the closing message still follows.
    if (!job.NichtKopierteDateien().isEmpty())
        UiServices().MessageDlg(QStringLiteral("Diese Belegdateien wurden nicht kopiert:\r\n")
                                    + job.NichtKopierteDateien().join(QStringLiteral("\r\n")),
                                mtWarning, mbOKOnly, 0);
    if (!job.SchnellsicherungFehler().isEmpty())
        UiServices().MessageDlg(QStringLiteral("Die Schnellsicherung des neuen Mandanten ist fehlgeschlagen (%1).\r\n"
                                               "Die Kopie bleibt erhalten.")
                                    .arg(job.SchnellsicherungFehler()),
                                mtWarning, mbOKOnly, 0);
    UiServices().MessageBox(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"),
                            QString(), MB_OK | MB_ICONINFORMATION);
}

} // namespace FBuchungsjahrKopieD
