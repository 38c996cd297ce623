/*
 * Keeps the notes on a customer's programmes: rules for who sees which note, the dialog for one
 * note and the lists over many. A list reads the notes through an index, drops those NotizSichtbar
 * refuses and stores each note's ID in its row; changing or deleting reads the note afresh by that
 * ID. In the dialog, Load fills the controls from fNotiz, Validate writes them back and Save
 * stores the result, so Validate has to run before Save. A note can also be linked to an entry of
 * the issue tracker, which the dialog creates and offers to close.
 */
#include "app/invoicing/FPrNotiz.h"
#include "app/invoicing/EvMantis.h"
#include "app/invoicing/FEigenverwaltungB.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "app/mainwindow/FMainFibu.h"

#include "base/forms/Application.h"
#include "base/forms/FormBaseUtils.h"
#include "base/forms/UiServices.h"
#include "platform/DesktopLauncher.h"
#include "platform/WaitIndicator.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtGui/QActionGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <climits>
#include <functional>

namespace {

// Aufbauen stores the note's ID under this role in column 0 of each row; aendern and loeschen read
// it back from there.
constexpr int kNotizIdRolle = Qt::UserRole + 1;

// Gives 0 when nobody is logged in. The same value marks the owner of a new note and decides who
// sees a private one, so both uses have to stay on this function.
int32_t angemeldet() { return FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0; }

// A value of 0 means that no date is set and gives an empty text instead of the calendar's
// starting day.
QString notizDatum(TDateTime d) { return d.Value() == 0 ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// Gives null for ID 0 and for a note that cannot be read, for instance because it was deleted in
// the meantime. Callers have to test the result before using it.
std::unique_ptr<TPrNotiz> notizLesen(int32_t id)
{
    auto n = std::make_unique<TPrNotiz>();
    n->GetPB()->SetStatusFilter({4});
    n->SetKeyID(id);
    n->GetPB()->Curr();
    return id != 0 && n->GetPB()->status() == 0 ? std::move(n) : nullptr;
}

// Builds the account number, a blank and the firm name, for example "10001 Muster GmbH". Without a
// customer the text is empty; without an address it is the number and the blank.
QString kundeNummerUndName(int32_t evID)
{
    TEigenverwaltung ev;
    ev.GetPB()->SetStatusFilter({4});
    ev.SetKeyID(evID);
    ev.GetPB()->Curr();
    if (ev.GetPB()->status() != 0)
        return QString();
    auto k = ev.KundeLesen();
    if (!k)
        return QString();
    TBaseAdresse* a = k->LAdresse();
    return k->LKtonr().trimmed() + QLatin1Char(' ') + (a ? a->LFirmenname_1().trimmed() : QString());
}

// Cuts at the first blank, so "10001 Muster GmbH" gives "10001". This works because
// kundeNummerUndName puts the number first; changing its order would change what is sent to the
// tracker.
QString kundeNummer(int32_t evID) { return kundeNummerUndName(evID).section(QLatin1Char(' '), 0, 0); }

} // namespace

namespace Eigenverwaltung {
bool NotizSichtbar(const TPrNotiz& n, TPrNotizFilter filter, TDateTime heute)
{
    // This test stands before the filter, so even pnfAlle hides the private notes of other users.
    if (n.fPrivat && n.fBenutzer_ID != angemeldet())
        return false;
    // Only a date after today counts as later. With today the 10th, a resubmission on the 10th is
    // already due and one on the 11th is not. A due resubmission appears both under pnfOffene and
    // under pnfVorzulegende; a later one appears only under pnfAlle.
    const bool spaeter = n.fPrNotiz_Art == pnaWiedervorlage && n.LVorlageDatum().Value() > heute.Value();
    switch (filter) {
    case pnfOffene:
        return n.fPrNotiz_Art != pnaErledigt && !spaeter;
    case pnfVorzulegende:
        return n.fPrNotiz_Art == pnaWiedervorlage && !spaeter;
    case pnfErledigte:
        return n.fPrNotiz_Art == pnaErledigt;
    case pnfAlle:
        break;
    }
    return true;
}

// Starts at the far end of the resubmission notes, where the latest dates stand, and walks towards
// the earlier ones. Notes for future days therefore come first and are passed over until one is
// due and visible to this user. The loop ends at the first other state or at a read that fails.
bool WiedervorlageFaellig()
{
    const TDateTime heute = TDateTime::FromDate(QDate::currentDate());
    TPrNotiz n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyWiedervorlagedatum(pnaWiedervorlage, TDateTime(2958465), 0);
    n.GetPB()->Get(9);
    for (; n.GetPB()->status() == 0 && n.fPrNotiz_Art == pnaWiedervorlage; n.GetPB()->Next())
        if (NotizSichtbar(n, pnfVorzulegende, heute))
            return true;
    return false;
}
} // namespace Eigenverwaltung

// ---------------------------------------------------------------- detail

TfmPrNotizD::TfmPrNotizD(QWidget* owner) : TFormBaseDetail(owner), fNotiz(std::make_unique<TPrNotiz>())
{
    setObjectName(QStringLiteral("fmPrNotizD"));
    setWindowTitle(QStringLiteral("Notiz"));
    SetSaveCaption(windowTitle());
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edBetreff = new QLineEdit(this);
    edBetreff->setObjectName(QStringLiteral("edBetreff"));
    edBetreff->setMaxLength(35);
    auto* lb = new QLabel(QStringLiteral("Betreff:"), this);
    lb->setBuddy(edBetreff);
    f->addRow(lb, edBetreff);
    auto* status = new QHBoxLayout;
    // The three radio buttons have the form as their common parent, and Qt makes such buttons
    // exclude one another. Moving one into another container would break that unless a button
    // group is added.
    rbOffen = new QRadioButton(QStringLiteral("Offen"), this);
    rbOffen->setObjectName(QStringLiteral("rbOffen"));
    rbWiedervorlage = new QRadioButton(QStringLiteral("Wiedervorlage:"), this);
    rbWiedervorlage->setObjectName(QStringLiteral("rbWiedervorlage"));
    edVorlageDatum = new QLineEdit(this);
    edVorlageDatum->setObjectName(QStringLiteral("edVorlageDatum"));
    rbErledigt = new QRadioButton(QStringLiteral("Erledigt"), this);
    rbErledigt->setObjectName(QStringLiteral("rbErledigt"));
    status->addWidget(rbOffen);
    status->addWidget(rbWiedervorlage);
    status->addWidget(edVorlageDatum);
    status->addWidget(rbErledigt);
    f->addRow(QString(), status);
    // the resubmission date belongs to the resubmission alone
    connect(rbWiedervorlage, &QRadioButton::toggled, edVorlageDatum, &QWidget::setEnabled);
    cbPrivat = new QCheckBox(QStringLiteral("Privat"), this);
    cbPrivat->setObjectName(QStringLiteral("cbPrivat"));
    f->addRow(QString(), cbPrivat);
    const auto anzeige = [this, f](const char* name, const QString& text) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        f->addRow(text, l);
        return l;
    };
    lbAutor = anzeige("lbAutor", QStringLiteral("Autor:"));
    lbKunde = anzeige("lbKunde", QStringLiteral("Für Kunde:"));
    lbProgramm = anzeige("lbProgramm", QStringLiteral("Programm:"));
    lbErstellt = anzeige("lbErstellt", QStringLiteral("Erstellt:"));
    lbGeaendert = anzeige("lbGeaendert", QStringLiteral("Geändert:"));
    v->addLayout(f);
    meText = new QPlainTextEdit(this);
    meText->setObjectName(QStringLiteral("meText"));
    v->addWidget(meText, 1);
    auto* unten = new QHBoxLayout;
    // the linked entry of the issue tracker
    edMantisBugID = new QLineEdit(this);
    edMantisBugID->setObjectName(QStringLiteral("edMantisBugID"));
    edMantisBugID->setMaxLength(20);
    nbMantisBug = new QPushButton(QStringLiteral("..."), this);
    nbMantisBug->setObjectName(QStringLiteral("nbMantisBug"));
    nbMantis = new QPushButton(QStringLiteral("in Mantis eintragen"), this);
    nbMantis->setObjectName(QStringLiteral("nbMantis"));
    unten->addWidget(edMantisBugID);
    unten->addWidget(nbMantisBug);
    unten->addWidget(nbMantis);
    ConnectGuarded(nbMantis, &QPushButton::clicked, [this] { inMantisEintragen(); });
    // An empty number does nothing. Otherwise the entry's page is opened by the desktop's own
    // handler in a separate process, and a failed start is reported with the link in the message.
    ConnectGuarded(nbMantisBug, &QPushButton::clicked, [this] {
        if (edMantisBugID->text().trimmed().isEmpty())
            return;
        const QString link = EvMantis::TSitzung::SeitenLink(edMantisBugID->text());
        if (!DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {link}, QString()))
            throw Exception(QStringLiteral("Der Link %1 konnte nicht geöffnet werden.").arg(link));
    });
    nbAnzeigen = new QPushButton(QStringLiteral("Anzeigen"), this);
    nbAnzeigen->setObjectName(QStringLiteral("nbAnzeigen"));
    nbAnzeigen->hide();
    unten->addWidget(nbAnzeigen);
    ConnectGuarded(nbAnzeigen, &QPushButton::clicked, [this] {
        // The flag is set before the dialog is cancelled, so that it already holds when the dialog
        // closes. If the cancel did not go through, the modal result is still mrNone and the flag
        // is taken back; a later OK would otherwise lead to the customer display.
        fAnzeigen = true;
        DoCancel();
        if (ModalResult() == mrNone)
            fAnzeigen = false;
    });
    unten->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("nbOk"));
    auto* ab = new QPushButton(QStringLiteral("Abbrechen"), this);
    ab->setObjectName(QStringLiteral("nbAbbrechen"));
    unten->addWidget(ok);
    unten->addWidget(ab);
    v->addLayout(unten);
    ConnectGuarded(ok, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(ab, &QPushButton::clicked, [this] { DoCancel(); });
    // F12 does the same as the OK button. The action has no menu or button, so it must be added to
    // the form for its shortcut to work.
    auto* speichern = new QAction(QStringLiteral("Speichern"), this);
    speichern->setShortcut(Qt::Key_F12);
    addAction(speichern);
    ConnectGuarded(speichern, &QAction::triggered, [this] { DoOk(); });
    activeControls->activeAtNew = edBetreff;
    activeControls->activeAtChange = meText;
    resize(520, 420);
}

// Prepares a new note for a programme. The note is reset first and then given the three values
// that tie it to the programme; the other way round the reset would wipe them. Call it before
// ShowData, since Load takes the customer and programme lines from here.
void TfmPrNotizD::FuerProgramm(const TProgramm& programm)
{
    fProgramm = std::make_unique<TProgramm>();
    fProgramm->Assign(const_cast<TProgramm*>(&programm));
    fNotiz->ReInit();
    fNotiz->fEigenverwaltung_ID = programm.fEigenverwaltung_ID;
    fNotiz->fKategorie = programm.fKategorie;
    fNotiz->fLfdNr = programm.fLfdNr;
}

void TfmPrNotizD::SetNotiz(const TPrNotiz& notiz)
{
    fNotiz->Assign(const_cast<TPrNotiz*>(&notiz));
    TProgramm p;
    p.GetPB()->SetStatusFilter({4});
    // The programme is looked up by the same three values the note carries. If it is not found, a
    // fresh dialog has no fProgramm, and Load shows the error text in place of the article and
    // version.
    p.SetKeyAktuell(notiz.fEigenverwaltung_ID, notiz.fKategorie, notiz.fLfdNr, true);
    p.GetPB()->Curr();
    if (p.GetPB()->status() == 0) {
        fProgramm = std::make_unique<TProgramm>();
        fProgramm->Assign(&p);
    }
    // the caption tells when the note was changed last
    QString titel = saveCaption();
    // An earlier suffix is cut off before the new one is added, so calling this again replaces the
    // date instead of appending a second bracket to the caption.
    const qsizetype pos = titel.indexOf(QStringLiteral(" [zuletzt geändert am: "));
    if (pos >= 0)
        titel.truncate(pos);
    SetSaveCaption(titel + QStringLiteral(" [zuletzt geändert am: ") + notizDatum(notiz.LAenderungsDatum()) + QStringLiteral("]"));
}

void TfmPrNotizD::Load()
{
    edBetreff->setText(fNotiz->LBetreff().trimmed());
    rbOffen->setChecked(fNotiz->fPrNotiz_Art == pnaOffen);
    rbWiedervorlage->setChecked(fNotiz->fPrNotiz_Art == pnaWiedervorlage);
    rbErledigt->setChecked(fNotiz->fPrNotiz_Art == pnaErledigt);
    edVorlageDatum->setText(notizDatum(fNotiz->LVorlageDatum()));
    // Set explicitly because toggled is emitted only on a change. If the resubmission button was
    // unchecked and stays so, no signal comes and the date field would remain enabled.
    edVorlageDatum->setEnabled(rbWiedervorlage->isChecked());
    cbPrivat->setChecked(fNotiz->fPrivat);
    const TSBenutzer* b = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    lbAutor->setText(fNotiz->fID == 0 && b ? b->LAnmeldename().trimmed() + QLatin1Char(' ') + b->LName().trimmed() : QString());
    lbKunde->setText(kundeNummerUndName(fNotiz->fEigenverwaltung_ID));
    auto a = fProgramm ? fProgramm->Artikel() : nullptr;
    lbProgramm->setText(a ? a->LBezeichnung().trimmed() + QLatin1Char(' ') + fProgramm->Version()
                          : QStringLiteral("Fehler: Notiz ohne Programm!"));
    lbErstellt->setText(notizDatum(fNotiz->fID ? fNotiz->LErstellDatum() : TDateTime::FromDate(QDate::currentDate())));
    lbGeaendert->setText(fNotiz->fID ? notizDatum(fNotiz->LAenderungsDatum()) : QString());
    meText->setPlainText(EVText(fNotiz->LText()));
    edMantisBugID->setText(fNotiz->LMantisBugID().trimmed());
    // Remembers the state the note had when shown. mantisSchliessenAnbieten compares against it to
    // see whether this save is the one that finishes the note.
    fArtGelesen = fNotiz->fPrNotiz_Art;
}

void TfmPrNotizD::inMantisEintragen()
{
    // the note is stored first, as it stands
    Validate();
    // Save stores fNotiz and not the controls, so the Validate before it is what brings the typed
    // text into the record.
    Save();
    // Answering no ends the method here, but the note has already been stored by the steps above.
    if (!edMantisBugID->text().trimmed().isEmpty()
        && UiServices().MessageDlg(QStringLiteral("Es gibt u.U. schon einen Mantis-Eintrag!\nSoll trotzdem ein NEUER Mantis-Eintrag erstellt werden?"),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes)
        return;
    QString nummer;
    {
        // The inner block limits the wait indicator and the tracker session to the tracker call
        // itself. If that call throws, the note stays stored without a new number.
        TWaitScope warten;
        EvMantis::TSitzung mantis;
        mantis.Anmelden();
        auto a = fProgramm ? fProgramm->Artikel() : nullptr;
        // The description starts with article and version and continues with the note's text on
        // the next line, for example "Fibu: 5.1" followed by the text. Without a programme only
        // the colon and the blank remain in the first line.
        const QString beschreibung = (a ? a->LBezeichnung().trimmed() : QString()) + QStringLiteral(": ")
                                     + (fProgramm ? fProgramm->Version() : QString()) + QStringLiteral("\r\n") + meText->toPlainText();
        nummer = mantis.Eintragen(edBetreff->text().trimmed(), beschreibung, kundeNummer(fNotiz->fEigenverwaltung_ID));
    }
    // The number goes into the edit field first, because Validate takes it from there into fNotiz
    // before Save writes it.
    edMantisBugID->setText(nummer);
    // the number is kept with the note at once
    Validate();
    Save();
}

void TfmPrNotizD::mantisSchliessenAnbieten()
{
    const QString nummer = edMantisBugID->text().trimmed();
    // The offer is made only when the note has a number and changes to done with this save. A note
    // read as open and now set to done passes; one that was done when read does not, so later
    // edits of a finished note do not ask again.
    if (nummer.isEmpty() || fNotiz->fPrNotiz_Art != pnaErledigt || fArtGelesen == pnaErledigt)
        return;
    // The session is declared outside the block because it is needed again for closing. The wait
    // indicator lives only inside the block and is gone before a question appears.
    std::unique_ptr<EvMantis::TSitzung> mantis;
    EvMantis::TEintragStand stand;
    {
        TWaitScope warten;
        mantis = std::make_unique<EvMantis::TSitzung>();
        mantis->Anmelden();
        stand = mantis->Stand(nummer);
    }
    const QString eintrag = stand.kategorie + QLatin1Char('/') + stand.status;
    // Entries of other categories are not closed from here. The user only gets their category and
    // status as information, and the save goes on.
    if (stand.kategorie != QLatin1String("Programmierauftraege")) {
        UiServices().MessageDlg(QStringLiteral("INFO: Mantiseintrag (") + eintrag + QStringLiteral(")"), mtInformation, mbOKOnly, 0);
        return;
    }
    // Answering no skips the closing alone; the method returns normally and Save still stores the
    // note as done.
    if (UiServices().MessageDlg(QStringLiteral("Soll der Mantiseintrag (") + eintrag + QStringLiteral(") geschlossen werden?"), mtConfirmation,
                                mbYesNo, 0)
        != mrYes)
        return;
    TWaitScope warten;
    mantis->Schliessen(nummer, meText->toPlainText());
}

void TfmPrNotizD::Validate()
{
    // The length is counted in UTF-16 units as QString holds them: 5110 are accepted, 5111 are
    // refused. The checks stand before the first assignment to fNotiz, so a refused input leaves
    // the record as it was.
    if (meText->toPlainText().size() > 5110) {
        SetActiveControl(meText);
        throw EValidationViolation(QStringLiteral("Text ist leider zu lang!"));
    }
    // Stays 0 unless resubmission is chosen, so switching a note to open or done also drops its
    // earlier date, even if the disabled field still shows it.
    TDateTime vorlage(0);
    if (rbWiedervorlage->isChecked()) {
        // The text must be a real calendar date: 31.02.2025 is refused in the same way as an empty
        // field.
        const QDate d = QDate::fromString(edVorlageDatum->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) {
            SetActiveControl(edVorlageDatum);
            throw EValidationViolation(QStringLiteral("Ungültiges Wiedervorlagedatum!"));
        }
        vorlage = TDateTime::FromDate(d);
    }
    fNotiz->SBetreff(edBetreff->text().trimmed());
    // Done is tested first, then resubmission; everything else, including no button checked,
    // becomes open.
    fNotiz->fPrNotiz_Art = rbErledigt->isChecked() ? pnaErledigt : rbWiedervorlage->isChecked() ? pnaWiedervorlage : pnaOffen;
    fNotiz->SVorlageDatum(vorlage);
    fNotiz->fPrivat = cbPrivat->isChecked();
    fNotiz->SText(meText->toPlainText());
    fNotiz->SMantisBugID(edMantisBugID->text().trimmed());
}

void TfmPrNotizD::Save()
{
    // the tracker is asked before anything is stored: a failure there keeps the note unsaved
    mantisSchliessenAnbieten();
    // The clock is read once, so that all stamps of one save agree. The time is what remains after
    // taking off the day, as a fraction of a day: 18:00 gives 0.75. The lists add both parts
    // together again.
    const QDateTime jetzt = QDateTime::currentDateTime();
    const TDateTime datum = TDateTime::FromDate(jetzt.date());
    const TDateTime zeit(TDateTime::FromDateTime(jetzt).Value() - datum.Value());
    RunInTransaction([&] {
        // An ID of 0 marks a note that was not stored yet. It gets its owner and all its stamps
        // here; the branch for existing notes below touches only the change date and time.
        if (fNotiz->fID == 0) {
            fNotiz->fBenutzer_ID = angemeldet();
            fNotiz->SErstellDatum(datum);
            fNotiz->SErstellZeit(zeit);
            fNotiz->SNotizDatum(datum);
            fNotiz->SNotizZeit(zeit);
            fNotiz->SAenderungsDatum(datum);
            fNotiz->SAenderungsZeit(zeit);
            fNotiz->GetPB()->Insert();
            return;
        }
        // The stored note is read again inside the transaction and only the fields of this dialog
        // are carried over. Owner and creation stamps thus stay as stored, and a note deleted in
        // the meantime is reported instead of written.
        auto gespeichert = notizLesen(fNotiz->fID);
        if (!gespeichert)
            throw EValidationViolation(fNotiz->LBetreff().trimmed() + QStringLiteral(" wurde bereits gelöscht."));
        gespeichert->SBetreff(fNotiz->LBetreff());
        gespeichert->fPrNotiz_Art = fNotiz->fPrNotiz_Art;
        gespeichert->SVorlageDatum(fNotiz->LVorlageDatum());
        gespeichert->fPrivat = fNotiz->fPrivat;
        gespeichert->SText(fNotiz->LText());
        gespeichert->SMantisBugID(fNotiz->LMantisBugID());
        gespeichert->SAenderungsDatum(datum);
        gespeichert->SAenderungsZeit(zeit);
        gespeichert->GetPB()->Update();
        // Brings the dialog's copy to the stored state, so that a further save in the same dialog,
        // as after a tracker entry, starts from it.
        fNotiz->Assign(gespeichert.get());
    });
    // Without this, the second save in inMantisEintragen would offer again to close the entry for
    // a note that the first save had already set to done.
    fArtGelesen = fNotiz->fPrNotiz_Art;
}

// ---------------------------------------------------------------- note lists

namespace {

// The position in both arrays is cast to TPrNotizFilter and also indexes miFilter, so their order
// has to match the values of that type.
const char* const kFilterNamen[] = {"miNurVorzulegende", "miOffene", "miNurErledigte", "miAlle"};
const char* const kFilterTexte[] = {"nur &Vorzulegende", "&Offene", "nur &Erledigte", "&Alle"};

// The overviews' windows, one per preset filter.
QPointer<TfmPrNotizB>& uebersicht(TPrNotizFilter voreinstellung)
{
    // A QPointer turns null when its window is destroyed, so a closed and deleted overview is
    // simply created again the next time it is asked for.
    static QPointer<TfmPrNotizB> offen[4];
    return offen[voreinstellung];
}

// Column "Kunde" and its hint: the firm name, then nation code, "-", postcode, a blank and place.
std::pair<QString, QString> kundeSpalte(int32_t evID)
{
    TEigenverwaltung ev;
    ev.GetPB()->SetStatusFilter({4});
    ev.SetKeyID(evID);
    ev.GetPB()->Curr();
    // The customer is read only if the administration record was found. Without a customer both
    // texts stay empty, which aendern uses to tell that there is nobody to show.
    auto k = ev.GetPB()->status() == 0 ? ev.KundeLesen() : nullptr;
    if (!k)
        return {};
    TBaseAdresse* a = k->LAdresse();
    if (!a)
        return {k->LKtonr().trimmed(), QString()};
    return {k->LKtonr().trimmed(), a->LFirmenname_1().trimmed() + QLatin1Char('\n') + a->LNation_Code().trimmed() + QLatin1Char('-')
                                       + a->LPlz().trimmed() + QLatin1Char(' ') + a->LOrt().trimmed()};
}

QString artikelSpalte(const TPrNotiz& n)
{
    TProgramm p;
    p.GetPB()->SetStatusFilter({4});
    p.SetKeyAktuell(n.fEigenverwaltung_ID, n.fKategorie, n.fLfdNr, true);
    p.GetPB()->Curr();
    auto a = p.GetPB()->status() == 0 ? p.Artikel() : nullptr;
    return a ? a->LBezeichnung().trimmed() + QLatin1Char(' ') + p.Version() : QStringLiteral("Fehler: Notiz ohne Programm!");
}

} // namespace

TfmPrNotizB::TfmPrNotizB(QWidget* owner, const TProgramm& programm, TPrNotizFilter filter)
    : TFormBase(owner), fProgramm(std::make_unique<TProgramm>()), fFilter(filter)
{
    // fProgramm has to be set before Aufbauen runs, since it decides which index is read. fFilter
    // is needed even earlier: aufbauenFenster checks the matching menu entry by it.
    fProgramm->Assign(const_cast<TProgramm*>(&programm));
    aufbauenFenster();
    auto a = fProgramm->Artikel();
    setWindowTitle(QStringLiteral("Programm Notizen für Artikel \"%1\" des Produktkunden %2")
                       .arg(a ? a->LBezeichnung().trimmed() : QString(), kundeNummerUndName(fProgramm->fEigenverwaltung_ID)));
    // the programme's own list needs neither its article nor its customer
    lvData->setColumnHidden(2, true);
    lvData->setColumnHidden(3, true);
    resize(560, 320);
    Aufbauen();
}

TfmPrNotizB::TfmPrNotizB(QWidget* owner, TPrNotizFilter filter) : TFormBase(owner), fFilter(filter)
{
    aufbauenFenster();
    setWindowTitle(QStringLiteral("Programm Notizen"));
    // notes belong to a programme: the overviews make none
    miNeu->setEnabled(false);
    resize(760, 360);
    Aufbauen();
}

void TfmPrNotizB::aufbauenFenster()
{
    setObjectName(QStringLiteral("fmPrNotizB"));
    auto* v = new QVBoxLayout(this);
    lvData = new QTreeWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setRootIsDecorated(false);
    lvData->setHeaderLabels({QStringLiteral("Erstellungsdatum"), QStringLiteral("Änderungsdatum/Zeit"), QStringLiteral("Artikel"),
                             QStringLiteral("Kunde"), QStringLiteral("Betreff")});
    lvData->setColumnWidth(2, 160);
    lvData->setColumnWidth(kBetreff, 240);
    v->addWidget(lvData, 1);
    const auto aktion = [this](const char* name, const QString& text, const QKeySequence& taste) {
        auto* act = new QAction(text, this);
        act->setObjectName(QString::fromLatin1(name));
        act->setShortcut(taste);
        // Limits the keys to this window and its children. Insert, Return, Delete and Escape would
        // otherwise also take effect while another part of the main window has the focus.
        act->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(act);
        return act;
    };
    miNeu = aktion("miNeu", QStringLiteral("&Neu..."), QKeySequence(Qt::Key_Insert));
    ConnectGuarded(miNeu, &QAction::triggered, [this] { neu(); });
    ConnectGuarded(aktion("miAendern", QStringLiteral("&Ändern..."), QKeySequence(Qt::Key_Return)), &QAction::triggered, [this] { aendern(); });
    ConnectGuarded(aktion("miLoeschen", QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete)), &QAction::triggered, [this] { loeschen(); });
    ConnectGuarded(aktion("miSchliessen", QStringLiteral("&Schließen"), QKeySequence(Qt::Key_Escape)), &QAction::triggered, [this] {
        // The programme's own list is ended through its modal result, while an overview is a child
        // window of the main window and is closed.
        if (fProgramm)
            SetModalResult(mrCancel);
        else
            close();
    });
    auto* trenner = new QAction(this);
    trenner->setSeparator(true);
    addAction(trenner);
    // The group makes the four filter entries exclusive, so checking one clears the others.
    auto* gruppe = new QActionGroup(this);
    for (int i = 0; i < 4; ++i) {
        miFilter[i] = aktion(kFilterNamen[i], QString::fromUtf8(kFilterTexte[i]), QKeySequence());
        miFilter[i]->setCheckable(true);
        miFilter[i]->setChecked(i == fFilter);
        gruppe->addAction(miFilter[i]);
        ConnectGuarded(miFilter[i], &QAction::triggered, [this, i] { FilterWaehlen(TPrNotizFilter(i)); });
    }
    // The context menu is made of the actions added to the form, in the order they were added; a
    // new action therefore takes its menu place from where it is created above.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

TfmPrNotizB* TfmPrNotizB::UebersichtZeigen(TfmMainFibu* main, TPrNotizFilter filter)
{
    // The window is found by the filter it was first opened with. If the user has chosen another
    // filter in it since, it is refilled with that one and not set back.
    TfmPrNotizB* f = uebersicht(filter);
    if (!f) {
        f = new TfmPrNotizB(main, filter);
        uebersicht(filter) = f;
        f->MakeMDIChild();
    } else {
        f->Aufbauen();
    }
    f->Show();
    TFormBaseRecycler::Recycle(f);
    f->SetActiveControl(f->lvData);
    return f;
}

void TfmPrNotizB::FilterWaehlen(TPrNotizFilter filter)
{
    fFilter = filter;
    // setChecked does not emit triggered, so this call does not lead back into FilterWaehlen.
    miFilter[filter]->setChecked(true);
    Aufbauen();
}

void TfmPrNotizB::Aufbauen()
{
    lvData->clear();
    const TDateTime heute = TDateTime::FromDate(QDate::currentDate());
    TPrNotiz n;
    n.GetPB()->SetStatusFilter({4, 9});
    // The function looks at n by reference and is asked again after every read, so it tells where
    // the wanted part of the index ends.
    std::function<bool()> imBereich;
    if (fProgramm) {
        // the programme's notes, newest first
        n.SetKeyProgramm(fProgramm->fEigenverwaltung_ID, fProgramm->fKategorie, fProgramm->fLfdNr, TDateTime(2958465), TDateTime(0.99999), 0);
        imBereich = [&] {
            return n.fEigenverwaltung_ID == fProgramm->fEigenverwaltung_ID && n.fKategorie == fProgramm->fKategorie
                && n.fLfdNr == fProgramm->fLfdNr;
        };
    } else {
        // every customer's notes by state and resubmission date, latest first
        const int8_t von = fFilter == pnfErledigte ? pnaErledigt : fFilter == pnfVorzulegende ? pnaWiedervorlage : pnaOffen;
        const int8_t bis = fFilter == pnfErledigte || fFilter == pnfAlle ? pnaErledigt : pnaWiedervorlage;
        n.SetKeyWiedervorlagedatum(von, TDateTime(2958465), 0);
        imBereich = [&n, bis] { return n.fPrNotiz_Art <= bis; };
    }
    n.GetPB()->Get(9);
    for (; n.GetPB()->status() == 0 && imBereich(); n.GetPB()->Next()) {
        // A hidden note is skipped and does not end the loop, since visible ones may follow it.
        // The range above is only a rough choice; later resubmissions and other users' private
        // notes are sorted out here.
        if (!Eigenverwaltung::NotizSichtbar(n, fFilter, heute))
            continue;
        const TDateTime geaendert(n.LAenderungsDatum().Value() + n.LAenderungsZeit().Value());
        auto* z = new QTreeWidgetItem(lvData, {notizDatum(n.LErstellDatum()),
                                               geaendert.Value() == 0 ? QString()
                                                                      : geaendert.ToDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                                               QString(), QString(), n.LBetreff().trimmed()});
        // Both columns cost further reads for each row. The programme's own list hides them, so
        // they are filled only in the overviews.
        if (!fProgramm) {
            z->setText(2, artikelSpalte(n));
            const auto [ktonr, hinweis] = kundeSpalte(n.fEigenverwaltung_ID);
            z->setText(3, ktonr);
            z->setToolTip(3, hinweis);
        }
        z->setData(0, kNotizIdRolle, int(n.fID));
    }
    // With the first row made current, Return and Delete have a note to work on right after the
    // list was filled.
    if (lvData->topLevelItemCount() > 0)
        lvData->setCurrentItem(lvData->topLevelItem(0));
}

void TfmPrNotizB::neu()
{
    if (!fProgramm)
        return;
    TfmPrNotizD d(this);
    d.FuerProgramm(*fProgramm);
    d.ShowData(dmNewAndGoBack);
    Aufbauen();
}

void TfmPrNotizB::aendern()
{
    QTreeWidgetItem* z = lvData->currentItem();
    // No selected row and a note that can no longer be read are treated alike: nothing opens.
    auto n = z ? notizLesen(z->data(0, kNotizIdRolle).toInt()) : nullptr;
    if (!n)
        return;
    TfmPrNotizD d(this);
    d.SetNotiz(*n);
    if (!fProgramm)
        d.AnzeigenAnbieten();
    d.ShowData(dmChange);
    Aufbauen();
    // Evaluated only after the list has been rebuilt. The customer is then taken from n, which was
    // read before the dialog and lives on independently of it.
    if (!d.AnzeigenGewaehlt())
        return;
    // the note's customer shown in the in-house administration, brought to the front
    const QString ktonr = kundeSpalte(n->fEigenverwaltung_ID).first;
    auto* main = qobject_cast<TfmMainFibu*>(Application().MainForm());
    if (!main || ktonr.isEmpty())
        return;
    TfmEigenverwaltungB* f = TfmEigenverwaltungB::Zeigen(main);
    // The account number is put into the field first, then the customer is loaded.
    f->edKunde->setText(ktonr);
    f->KundeLaden();
}

void TfmPrNotizB::loeschen()
{
    QTreeWidgetItem* z = lvData->currentItem();
    if (!z)
        return;
    const int32_t id = z->data(0, kNotizIdRolle).toInt();
    RunInTransaction([&] {
        // The row may be older than the database, so the note is read again within the
        // transaction. If it is gone, the exception carries the subject from the row, as there is
        // no record left to take it from.
        auto n = notizLesen(id);
        if (!n)
            throw EValidationViolation(z->text(kBetreff) + QStringLiteral(" wurde bereits gelöscht."));
        // only the internal administrator deletes; every other user closes the note
        if (InternerAdmin) {
            n->GetPB()->Remove();
        } else {
            n->fPrNotiz_Art = pnaErledigt;
            n->GetPB()->Update();
        }
    });
    Aufbauen();
}
